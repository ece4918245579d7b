// Closing the main window while a split runs, inside the program's own event loop as a user
// closes it: the window goes out of sight at once, the engine stops after its chunk, its cancel
// text (with the parts it left) is shown and read before the About window comes, the source is
// kept though "Borrar fuente " is ticked, and the About window ends the program 4 seconds later.
// Alone in its program: ending the event loops ends it.
#include <QApplication>
#include <QTimer>

#include "engine/texts.h"
#include "window/FrmAbout.h"
#include "window/FrmMain.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

class CloseWhileSplittingTest : public QObject {
    Q_OBJECT
private slots:
    void closingStopsTheSplitAndTheProgramEndsWithAbout();
};

namespace {

bool aboutVisible() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "frmabout" && top->isVisible()) return true;
    }
    return false;
}

}  // namespace

void CloseWhileSplittingTest::closingStopsTheSplitAndTheProgramEndsWithAbout() {
    SplitSession split;
    QVERIFY(split.open(5'000'000));
    FrmMain& window = *split.window;
    SplitPanel& panel = split.panel();
    click(panel.chkDelete0);
    QVERIFY(panel.chkDelete0->isChecked());

    bool hiddenAtClose = false;
    bool aboutAtClose = true;
    OnceWhen closeMidway([&] { return fileLength(split.source + ".0") > 0; }, [&] {
        window.close();
        hiddenAtClose = !window.isVisible();
        aboutAtClose = aboutVisible();
    });
    bool windowShownWithReport = true;
    bool aboutWithReport = true;
    split.answers.press(QMessageBox::Yes);
    pressAfter(split.answers, QMessageBox::Ok, [&] {
        windowShownWithReport = window.isVisible();
        aboutWithReport = aboutVisible();
    });
    bool aboutAfterReport = false;
    bool windowShownAfterSplit = true;
    QTimer::singleShot(0, [&] {
        click(panel.lblInitialize);
        windowShownAfterSplit = window.isVisible();
        aboutAfterReport = aboutVisible();
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    const int code = QApplication::exec();

    QCOMPARE(code, 0);
    QVERIFY(closeMidway.done());
    QVERIFY(hiddenAtClose);
    QVERIFY(!aboutAtClose);
    QCOMPARE(split.answers.unexpected(), 0);
    QCOMPARE(split.answers.pending(), 0);
    // The file dialog, the question, the report.
    QCOMPARE(split.answers.seen().size(), std::size_t{3});
    const SeenModal& report = split.answers.seen().back();
    QVERIFY(report.text.startsWith(QString(texts::kCancelled) + "\n\nLas partes ya escritas (datos.bin.0"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(report.title, QString("  Morvane"));
    QVERIFY(!windowShownWithReport);
    QVERIFY(!aboutWithReport);
    QVERIFY(aboutAfterReport);
    QVERIFY(!windowShownAfterSplit);
    QVERIFY(readFile(split.source) == split.bytes);
    // The parts written before the close stay, as after any cancel.
    QVERIFY(fileLength(split.source + ".0") > 0);
    QCOMPARE(fileLength(split.source + ".3"), -1LL);
}

ZELVO_QT_TEST_MAIN(CloseWhileSplittingTest)
#include "test_close_while_splitting.moc"
