// Closing the main window while a split runs, inside the program's own event loop as a user
// closes it: the engine stops after its chunk and its cancel text is shown while the main window
// stays closed, the source is kept though "Borrar fuente " is ticked, and the About window ends
// the program 4 seconds after the closing. Alone in its program: ending the event loops ends it.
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

void CloseWhileSplittingTest::closingStopsTheSplitAndTheProgramEndsWithAbout() {
    SplitSession split;
    QVERIFY(split.open(5'000'000));
    FrmMain& window = *split.window;
    SplitPanel& panel = split.panel();
    click(panel.chkDelete0);
    QVERIFY(panel.chkDelete0->isChecked());

    bool aboutShown = false;
    OnceWhen closeMidway([&] { return fileLength(split.source + ".0") > 0; }, [&] {
        QVERIFY(window.close());
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "frmabout" && top->isVisible()) aboutShown = true;
        }
    });
    bool windowShownWithReport = true;
    split.answers.press(QMessageBox::Yes);
    pressAfter(split.answers, QMessageBox::Ok, [&] { windowShownWithReport = window.isVisible(); });
    bool windowShownAfterSplit = true;
    QTimer::singleShot(0, [&] {
        click(panel.lblInitialize);
        windowShownAfterSplit = window.isVisible();
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    const int code = QApplication::exec();

    QCOMPARE(code, 0);
    QVERIFY(closeMidway.done());
    QVERIFY(aboutShown);
    QCOMPARE(split.answers.unexpected(), 0);
    QCOMPARE(split.answers.pending(), 0);
    // The file dialog, the question, the report.
    QCOMPARE(split.answers.seen().size(), std::size_t{3});
    const SeenModal& report = split.answers.seen().back();
    QCOMPARE(report.text, QString(texts::kCancelled));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(report.title, QString("  Morvane"));
    QVERIFY(!windowShownWithReport);
    QVERIFY(!windowShownAfterSplit);
    QVERIFY(readFile(split.source) == split.bytes);
    QCOMPARE(fileLength(split.source + ".3"), -1LL);
}

ZELVO_QT_TEST_MAIN(CloseWhileSplittingTest)
#include "test_close_while_splitting.moc"
