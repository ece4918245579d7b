// Closing the main window, for any reason: cancelRequested is set, the About window appears
// centred without a title bar, and 4 seconds later the program ends, nested event loops (a
// message box still open) included. Alone in its program: ending the event loops ends it.
#include <QElapsedTimer>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "engine/shared_values.h"
#include "window/FrmAbout.h"
#include "engine/maker_info.h"
#include "window/FrmMain.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;

class AboutEndsProgramTest : public QObject {
    Q_OBJECT
private slots:
    void closingShowsAboutAndEndsTheProgramFourSecondsLater();
};

void AboutEndsProgramTest::closingShowsAboutAndEndsTheProgramFourSecondsLater() {
    cancelRequested = false;
    FrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));

    QElapsedTimer clock;
    QPointer<FrmAbout> about;
    bool boxReturned = false;
    qint64 boxReturnedAt = -1;
    // Closed from inside the application's own loop, as a user closes it: only there does the
    // closing of the last window that keeps the program alive end it, so only there can an
    // early end show.
    QTimer::singleShot(0, [&] {
        clock.start();
        QVERIFY(frm.close());
        QVERIFY(cancelRequested);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "frmabout") about = qobject_cast<FrmAbout*>(window);
        }
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->size(), QSize(258, 143));
        QVERIFY(about->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(about->Label1->text(), QString(kMakerEmail));
        QCOMPARE(about->Label1->geometry(), QRect(80, 115, 171, 21));
        QCOMPARE(about->geometry().center(),
                 QApplication::primaryScreen()->availableGeometry().center());
        QCOMPARE(about->Timer1->interval(), 4000);
        QVERIFY(about->Timer1->isActive());
        QTimer::singleShot(200, [&] {
            QMessageBox box(QMessageBox::Critical, "  Morvane",
                            "Operación cancelada por el usuario....");
            box.exec();
            boxReturned = true;
            boxReturnedAt = clock.elapsed();
        });
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    const int code = QApplication::exec();
    QCOMPARE(code, 0);
    QVERIFY(boxReturned);
    QVERIFY(boxReturnedAt >= 3900);
    QVERIFY(about.isNull() || !about->isVisible());
}

ZELVO_QT_TEST_MAIN(AboutEndsProgramTest)
#include "test_about_ends_program.moc"
