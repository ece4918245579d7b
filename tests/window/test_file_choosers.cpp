// CFileDialog (properties, Show, the 260-character rule, filters) and BrowseForFolder.
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "support/TempDir.h"
#include "window/BrowseForFolder.h"
#include "window/CFileDialog.h"
#include "window/FrmMain.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using zelvo::test::ModalAnswerer;
using zelvo::test::TempDir;

// One TempDir lives as long as the test object, so every test function and data row shares the
// same folder and the files made in it.
class FileChoosersTest : public QObject {
    Q_OBJECT
private slots:
    void tooLongTextShowsErrorBoxInsteadOfDialog_data();
    void tooLongTextShowsErrorBoxInsteadOfDialog();
    void cancelKeepsFilenameAndFileTitle();
    void pickingAFileWritesBackPathAndName();
    void dialogIsConfiguredFromProperties();
    void filterTextBecomesNameFilters_data();
    void filterTextBecomesNameFilters();
    void browseForFolderGivesFolderWithoutTrailingSlash_data();
    void browseForFolderGivesFolderWithoutTrailingSlash();
    void browseForFolderCancelledGivesEmptyText();
    void browseForFolderRefusesEnterWithAnEmptyName();
    void openDialogsStartInTheLastFolderOfTheRun();

private:
    // Creates an empty file of that name in the shared folder and returns its full path, or an
    // empty string when the file cannot be opened for writing.
    QString makeFile(const QString& name) {
        QFile file(QDir(folderPath()).filePath(name));
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.close();
        return file.fileName();
    }

    QString folderPath() const { return QString::fromStdString(folder.path().string()); }

    TempDir folder;
};

void FileChoosersTest::tooLongTextShowsErrorBoxInsteadOfDialog_data() {
    QTest::addColumn<int>("filenameLength");
    QTest::addColumn<int>("fileTitleLength");
    QTest::addColumn<bool>("refused");
    // Either property fits at 260 characters; one more in either makes Show refuse before any file
    // dialog appears.
    QTest::newRow("Filename of 261") << 261 << 0 << true;
    QTest::newRow("FileTitle of 261") << 0 << 261 << true;
    QTest::newRow("both of 260 fit") << 260 << 260 << false;
}

void FileChoosersTest::tooLongTextShowsErrorBoxInsteadOfDialog() {
    QFETCH(int, filenameLength);
    QFETCH(int, fileTitleLength);
    QFETCH(bool, refused);
    CFileDialog dialog;
    dialog.setFilename(std::string(filenameLength, 'a'));
    dialog.setFileTitle(std::string(fileTitleLength, 'b'));
    // The answerer is armed before Show, which blocks while a modal window is up. It presses Ok on
    // the error box, or cancels the file dialog.
    ModalAnswerer answerer;
    if (refused) {
        answerer.press(QMessageBox::Ok);
    } else {
        answerer.cancel();
    }
    // Either way Show returns false, exactly one modal window is seen, and no planned answer is
    // left unused.
    QVERIFY(!dialog.Show(true));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), size_t(1));
    const auto& seen = answerer.seen()[0];
    if (refused) {
        QCOMPARE(seen.className, QString("QMessageBox"));
        QCOMPARE(seen.title, QString(" Morvane"));
        QCOMPARE(seen.text, QString("Error: 5. Llamada a procedimiento o argumento no válidos"));
        QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    } else {
        QCOMPARE(seen.className, QString("QFileDialog"));
    }
    // Neither the refusal nor the cancel changes the two texts.
    QCOMPARE(dialog.Filename(), std::string(filenameLength, 'a'));
    QCOMPARE(dialog.FileTitle(), std::string(fileTitleLength, 'b'));
}

void FileChoosersTest::cancelKeepsFilenameAndFileTitle() {
    CFileDialog dialog;
    dialog.setFilename("/datos/antes.txt");
    dialog.setFileTitle("antes.txt");
    ModalAnswerer answerer;
    answerer.cancel();
    QVERIFY(!dialog.Show(true));
    QCOMPARE(dialog.Filename(), std::string("/datos/antes.txt"));
    QCOMPARE(dialog.FileTitle(), std::string("antes.txt"));
}

void FileChoosersTest::pickingAFileWritesBackPathAndName() {
    // The name has no dot, and the "*.*" filter must still let it through.
    const QString chosen = makeFile("sin punto");
    CFileDialog dialog;
    dialog.setFilter("All Files (*.*)|*.*");
    dialog.setFlags(CFileDialog::OFN_FILEMUSTEXIST | CFileDialog::OFN_HIDEREADONLY);
    // Index 3 is past the single pair in the filter.
    dialog.setFilterIndex(3);
    ModalAnswerer answerer;
    answerer.pickFile(chosen);
    QVERIFY(dialog.Show(true));
    // Filename receives the full path and FileTitle only the last component.
    QCOMPARE(QString::fromStdString(dialog.Filename()), chosen);
    QCOMPARE(dialog.FileTitle(), std::string("sin punto"));
    QCOMPARE(dialog.FilterIndex(), std::int16_t(3));  // only the two names are written back
}

void FileChoosersTest::dialogIsConfiguredFromProperties() {
    // A file that the second filter matches sits in the initial folder.
    makeFile("parte.0");
    CFileDialog dialog;
    dialog.setDialogTitle("Abrir");
    dialog.setFilter("A|*.a|Partes|*.0");
    // The index counts from 1, so 2 picks the second pair, "Partes|*.0", which is shown as "Partes
    // (*.0)".
    dialog.setFilterIndex(2);
    dialog.setFlags(12292);
    dialog.setInitialDir(folder.path().string());
    ModalAnswerer answerer;
    // Runs with the dialog while it is shown, checks how it was set up, and rejects it, so Show
    // returns false.
    answerer.then([&](QWidget* modal) {
        auto* shown = qobject_cast<QFileDialog*>(modal);
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), QString("Abrir"));
        QVERIFY(shown->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(shown->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(shown->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(shown->selectedNameFilter(), QString("Partes (*.0)"));
        QCOMPARE(shown->directory().absolutePath(), QDir(folderPath()).absolutePath());
        shown->reject();
    });
    QVERIFY(!dialog.Show(true));
    QCOMPARE(answerer.pending(), 0);
}

void FileChoosersTest::filterTextBecomesNameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    // "*.*" becomes "*", so names without a dot match as well.
    QTest::newRow("all files matches names without a dot")
        << "All Files (*.*)|*.*" << QStringList{"All Files (*)"};
    QTest::newRow("part 0") << "All Files (*.0)|*.0" << QStringList{"All Files (*.0)"};
    QTest::newRow("two pairs") << "A|*.a|B|*.b" << QStringList{"A (*.a)", "B (*.b)"};
    // Patterns separated by semicolons become one space-separated list.
    QTest::newRow("several patterns") << "Textos|*.txt;*.md" << QStringList{"Textos (*.txt *.md)"};
    // Empty text gives no filters at all.
    QTest::newRow("empty") << "" << QStringList{};
}

void FileChoosersTest::filterTextBecomesNameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    // nameFilters is static, so the conversion is checked without any dialog being shown.
    QCOMPARE(CFileDialog::nameFilters(filter.toStdString()), nameFilters);
}

void FileChoosersTest::browseForFolderGivesFolderWithoutTrailingSlash_data() {
    QTest::addColumn<bool>("root");
    QTest::newRow("a folder typed with a trailing slash") << false;
    QTest::newRow("the root stays /") << true;
}

void FileChoosersTest::browseForFolderGivesFolderWithoutTrailingSlash() {
    QFETCH(bool, root);
    // The chosen folder is typed with a trailing slash, except the root, which is typed as "/" and
    // must come back as "/".
    const QString chosen = root ? QString("/") : folderPath();
    ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        auto* shown = qobject_cast<QFileDialog*>(modal);
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), QString("Seleccione la carpeta DESTINO"));
        // The browser opens at the root.
        QCOMPARE(shown->directory().absolutePath(), QString("/"));
        QVERIFY(shown->testOption(QFileDialog::DontUseNativeDialog));
        ModalAnswerer::typeIntoFileDialog(shown, root ? chosen : chosen + "/");
    });
    const std::string result = BrowseForFolder(nullptr, "Seleccione la carpeta DESTINO",
                                               kBrowseOnlyFileSystemFolders, kBrowseRootDrives);
    QCOMPARE(QString::fromStdString(result), chosen);
}

void FileChoosersTest::browseForFolderCancelledGivesEmptyText() {
    ModalAnswerer answerer;
    answerer.cancel();
    QCOMPARE(BrowseForFolder(nullptr, "Seleccione la carpeta DESTINO", 1, 17), std::string());
    QCOMPARE(answerer.pending(), 0);
}

// Enter with nothing typed chooses nothing: the browser stays open (it would otherwise choose
// the folder it shows, "/" at first).
void FileChoosersTest::browseForFolderRefusesEnterWithAnEmptyName() {
    bool stillOpen = false;
    ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        // The name box inside the non-native QFileDialog; it must start empty.
        auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name && name->text().isEmpty());
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QTest::qWait(50);
        // Read 50 ms after Enter is pressed; the browser is then rejected so that BrowseForFolder
        // returns.
        stillOpen = modal->isVisible();
        static_cast<QDialog*>(modal)->reject();
    });
    QCOMPARE(BrowseForFolder(nullptr, "Seleccione la carpeta DESTINO", 1, 17), std::string());
    QVERIFY(stillOpen);
}

// The open dialogs start where the user last chose a file in this run (and in the home folder
// before), whichever tile opened them; nothing of it is kept for the next run.
void FileChoosersTest::openDialogsStartInTheLastFolderOfTheRun() {
    // The source file sits in a subfolder, so its folder differs from both the temp folder and the
    // home folder.
    const std::string inner = folder.folder("dentro");
    const std::string source = inner + "/datos.bin";
    zelvo::test::writeFile(source, {1, 2, 3});
    auto window = zelvo::test::openMainWindow();
    QVERIFY(window);
    QStringList startedIn;
    // Wraps an answer so that it first records the folder the dialog opened in. startedIn is
    // captured by reference and the answer by value, so the answer outlives this call.
    auto noteAnd = [&](std::function<void(QWidget*)> then) {
        return [&startedIn, then](QWidget* modal) {
            startedIn << qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
            then(modal);
        };
    };
    ModalAnswerer answerer;
    // The first dialog, from the cut tile, is answered with the source file; the second, from the
    // join tile, is rejected.
    answerer.then(noteAnd([&](QWidget* modal) { ModalAnswerer::typeIntoFileDialog(modal, QString::fromStdString(source)); }));
    answerer.then(noteAnd([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); }));
    window->cmd_cortar->click();
    window->Fra_cortar->b_Xcancelar_Click();
    window->cmd_pegar->click();
    // Waits until both queued answers have run.
    QVERIFY(answerer.waitUntilAnswered());
    // The first dialog opens in the home folder, and the second opens in the folder of the file
    // just chosen, even though a different tile opened it.
    QCOMPARE(startedIn, (QStringList{QDir::homePath(), QString::fromStdString(inner)}));
}

ZELVO_QT_TEST_MAIN(FileChoosersTest)
#include "test_file_choosers.moc"
