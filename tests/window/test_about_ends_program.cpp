// Closing the main window, for any reason: cancelRequested is set, the About window appears
// centred without a title bar, and 4 seconds later the program ends, nested event loops (a
// message box still open) included. Alone in its program: ending the event loops ends it.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "engine/shared_values.h"
#include "shell/FrmAbout.h"
#include "shell/maker_info.h"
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
    clock.start();
    QVERIFY(frm.close());
    QVERIFY(cancelRequested);
    QPointer<FrmAbout> about;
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

    bool boxReturned = false;
    qint64 boxReturnedAt = -1;
    QTimer::singleShot(200, [&] {
        QMessageBox box(QMessageBox::Critical, "  Morvane", "Operación cancelada por el usuario....");
        box.exec();
        boxReturned = true;
        boxReturnedAt = clock.elapsed();
    });
    QEventLoop program;
    QTimer::singleShot(20000, &program, [&] { program.exit(99); });
    const int code = program.exec();
    QCOMPARE(code, 0);
    QVERIFY(boxReturned);
    QVERIFY(boxReturnedAt >= 3900);
    QVERIFY(about.isNull() || !about->isVisible());
}

ZELVO_QT_TEST_MAIN(AboutEndsProgramTest)
#include "test_about_ends_program.moc"
