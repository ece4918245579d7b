// No settings: every dialog the program opens, opened and closed in a private home, writes no
// file there and reads none of Qt's settings files (a QtProject.conf planted in the user's and
// the system's configuration folders is ignored); each file dialog starts at InitialDir, or at
// the home folder when it is empty, whatever an earlier dialog of the run visited.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "engine/window_services.h"
#include "window/CFileDialog.h"
#include "window/FrmMain.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

// The private folders, made before the application object so that Qt takes them.
struct PrivateFolders {
    QTemporaryDir root;
    QString home() const { return root.path() + "/home"; }
    QString userConfig() const { return home() + "/.config"; }
    QString systemConfig() const { return root.path() + "/xdg"; }
    QString elsewhere() const { return root.path() + "/otra"; }
};

PrivateFolders* folders = nullptr;

// What an earlier run of a dialog would have stored: another folder to start in, its history,
// a side-bar place and the list view.
QByteArray plantedSettings() {
    const QByteArray url = QUrl::fromLocalFile(folders->elsewhere()).toEncoded();
    return "[FileDialog]\nhistory=" + url + "\nlastVisited=" + url + "\nqtVersion=6.4.2\n"
           "shortcuts=" + url + "\nsidebarWidth=90\nviewMode=List\n";
}

void plant(const QString& folder) {
    QDir().mkpath(folder);
    QFile file(folder + "/QtProject.conf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(plantedSettings());
}

// Every file under the private root, with its content.
QMap<QString, QByteArray> filesUnderRoot() {
    QMap<QString, QByteArray> files;
    QDirIterator it(folders->root.path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return files;
}

struct DialogLook {
    QString folder;
    QFileDialog::ViewMode view = QFileDialog::List;
    QStringList history;
    bool elsewhereInSideBar = false;
};

DialogLook lookAt(QWidget* modal) {
    auto* dialog = static_cast<QFileDialog*>(modal);
    DialogLook look{dialog->directory().absolutePath(), dialog->viewMode(), dialog->history(), false};
    look.elsewhereInSideBar =
        dialog->sidebarUrls().contains(QUrl::fromLocalFile(folders->elsewhere()));
    return look;
}

bool openFileDialog(const std::string& initialDir, DialogLook& look) {
    ModalAnswerer answers;
    answers.then([&](QWidget* modal) {
        look = lookAt(modal);
        static_cast<QDialog*>(modal)->reject();
    });
    CFileDialog dialog;
    dialog.setDialogTitle("Abrir");
    dialog.setFilter("All Files (*.0)|*.0");
    dialog.setInitialDir(initialDir);
    dialog.Show(true);
    return answers.waitUntilAnswered() && answers.unexpected() == 0;
}

}  // namespace

class NoSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyDialogOpenedAndClosedLeavesNoFile();
};

void NoSettingsTest::initTestCase() {
    plant(folders->userConfig());
    plant(folders->systemConfig());
    QVERIFY(QDir().mkpath(folders->elsewhere()));
}

void NoSettingsTest::everyDialogOpenedAndClosedLeavesNoFile() {
    const QMap<QString, QByteArray> before = filesUnderRoot();
    FrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    DialogLook first;
    QVERIFY(openFileDialog({}, first));
    QCOMPARE(first.folder, folders->home());
    QCOMPARE(first.view, QFileDialog::Detail);  // Qt's own choice, not the planted one
    QVERIFY(!first.history.contains(folders->elsewhere()));
    QVERIFY(!first.elsewhereInSideBar);

    // The folder browser, used to pick a folder elsewhere, starts at the top and sets nothing
    // for the dialogs after it.
    QString browserStart;
    {
        ModalAnswerer answers;
        answers.then([&](QWidget* modal) {
            browserStart = static_cast<QFileDialog*>(modal)->directory().absolutePath();
            ModalAnswerer::typeIntoFileDialog(modal, folders->elsewhere());
        });
        QCOMPARE(QString::fromStdString(window.services().browseForFolder("Seleccione la carpeta DESTINO")),
                 folders->elsewhere());
        QVERIFY(answers.waitUntilAnswered());
    }
    QCOMPARE(browserStart, QString("/"));

    DialogLook afterBrowser;
    QVERIFY(openFileDialog({}, afterBrowser));
    QCOMPARE(afterBrowser.folder, folders->home());
    QVERIFY(!afterBrowser.history.contains(folders->elsewhere()));

    DialogLook given;
    QVERIFY(openFileDialog(folders->elsewhere().toStdString(), given));
    QCOMPARE(given.folder, folders->elsewhere());

    {
        ModalAnswerer answers;
        answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
        window.services().showMessage(MessageKind::question, "¿Seguro?", BoxButtons::yesNo, BoxIcon::question, " Morvane");
        window.services().showMessage(MessageKind::notice, "Hecho.", BoxButtons::ok, BoxIcon::information, "  Morvane");
        QVERIFY(answers.waitUntilAnswered());
    }
    window.hide();
    QCoreApplication::processEvents();

    QCOMPARE(filesUnderRoot(), before);
}

int main(int argc, char** argv) {
    prepareQtTestEnvironment();
    PrivateFolders privateFolders;
    folders = &privateFolders;
    QDir().mkpath(privateFolders.home());
    qputenv("HOME", QFile::encodeName(privateFolders.home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(privateFolders.userConfig()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(privateFolders.systemConfig()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(privateFolders.home() + "/.local/share"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(privateFolders.home() + "/.cache"));
    QApplication app(argc, argv);
    NoSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_no_settings.moc"
