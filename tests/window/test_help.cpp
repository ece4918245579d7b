// Help: the page found beside the program or in the installed data folder, opened with the
// desktop's handler and the window moved to the screen's corner; a missing page is reported.
#include <QDesktopServices>
#include <QScreen>

#include "support/TempDir.h"
#include "window/Help.h"
#include "engine/maker_info.h"
#include "window/FrmMain.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using zelvo::test::ModalAnswerer;
using zelvo::test::TempDir;

// While each test runs, the test object handles file URLs, so openUrl collects the pages that help
// would open instead of launching a viewer. first and second stand for the program's folder and
// the installed data folder.
class HelpTest : public QObject {
    Q_OBJECT
public slots:
    // This is a public slot because setUrlHandler calls the handler by its method name.
    void openUrl(const QUrl& url) { openedUrls << url; }

private slots:
    void init();
    // Removes the handler so that it does not outlive the test.
    void cleanup() { QDesktopServices::unsetUrlHandler("file"); }
    void foldersAreProgramFolderThenInstalledDataFolder();
    void pageIsOpenedAndWindowMovesToCorner_data();
    void pageIsOpenedAndWindowMovesToCorner();
    void missingPageIsReportedAndWindowStays();
    void helpPageIsInSpanishAndNamesTheCommandLine();

private:
    QString writePage(const QString& folder);

    static QString pathOf(const TempDir& folder) { return QString::fromStdString(folder.path().string()); }

    QList<QUrl> openedUrls;
    TempDir first;
    TempDir second;
};

// Deletes any page a previous data row wrote, so each run starts with neither folder holding one.
void HelpTest::init() {
    QFile::remove(QString::fromStdString(first.file("zelvo.html")));
    QFile::remove(QString::fromStdString(second.file("zelvo.html")));
    openedUrls.clear();
    QDesktopServices::setUrlHandler("file", this, "openUrl");
}

// Writes a minimal page into the folder and returns its path, or an empty string when the page
// cannot be written.
QString HelpTest::writePage(const QString& folder) {
    QFile page(QDir(folder).filePath("zelvo.html"));
    if (!page.open(QIODevice::WriteOnly)) return {};
    page.write("<html lang=\"es\"></html>");
    page.close();
    return page.fileName();
}

void HelpTest::foldersAreProgramFolderThenInstalledDataFolder() {
    const QString program = QCoreApplication::applicationDirPath();
    // The data folder is derived from the program's folder: a program in /opt/zelvo/bin gives
    // /opt/zelvo/share/zelvo.
    QCOMPARE(helpFolders(),
             (QStringList{program, QDir::cleanPath(program + "/../share/zelvo")}));
}

void HelpTest::pageIsOpenedAndWindowMovesToCorner_data() {
    QTest::addColumn<bool>("inFirst");
    QTest::addColumn<bool>("inSecond");
    QTest::addColumn<int>("expected");  // which folder's page opens
    QTest::newRow("beside the program") << true << false << 1;
    QTest::newRow("installed data folder") << false << true << 2;
    // When both folders hold a page, the folder listed first wins.
    QTest::newRow("both: the program's folder wins") << true << true << 1;
}

void HelpTest::pageIsOpenedAndWindowMovesToCorner() {
    QFETCH(bool, inFirst);
    QFETCH(bool, inSecond);
    QFETCH(int, expected);
    const QString firstPage = inFirst ? writePage(pathOf(first)) : QString();
    const QString secondPage = inSecond ? writePage(pathOf(second)) : QString();
    FrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    frm.move(200, 150);
    ModalAnswerer answerer;
    for (int time = 0; time < 2; ++time) {  // every time help is asked for
        ayuda(frm, frm.services(), {pathOf(first), pathOf(second)});
        // Each call moves the window to the screen's top-left corner, so it is moved back before
        // the next call.
        QCOMPARE(frm.pos(), frm.screen()->geometry().topLeft());
        frm.move(200, 150);
    }
    const QUrl page = QUrl::fromLocalFile(expected == 1 ? firstPage : secondPage);
    // One opening per call, both of the same page.
    QCOMPARE(openedUrls, (QList<QUrl>{page, page}));
    // A page that is found raises no message box.
    QVERIFY(answerer.seen().empty());
}

void HelpTest::missingPageIsReportedAndWindowStays() {
    FrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    frm.move(200, 150);
    ModalAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    // Neither folder holds a page, because init removed both.
    ayuda(frm, frm.services(), {pathOf(first), pathOf(second)});
    QCOMPARE(answerer.seen().size(), size_t(1));
    const auto& seen = answerer.seen()[0];
    QCOMPARE(seen.title, QString(" Morvane"));
    QCOMPARE(seen.text, QString("Al parecer ha borrado el archivo de ayuda...\nBajelo de ") +
                            kMakerWebSite);
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    // The window is not moved, and nothing is opened.
    QCOMPARE(frm.pos(), QPoint(200, 150));
    QVERIFY(openedUrls.isEmpty());
}

void HelpTest::helpPageIsInSpanishAndNamesTheCommandLine() {
    // This is the shipped page from the source tree, not one written by the test.
    QFile page(QString(ZELVO_SOURCE_DIR) + "/data/zelvo.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(html.contains("lang=\"es\""));
    for (const char* topic : {"Metele Zelvo", "Pegar Archivos", "Generar CRC", "Check CRC",
                              "Origen=Destino", "zelvo-cli", "Operación cancelada por el usuario"}) {
        QVERIFY2(html.contains(topic), topic);
    }
}

ZELVO_QT_TEST_MAIN(HelpTest)
#include "test_help.moc"
