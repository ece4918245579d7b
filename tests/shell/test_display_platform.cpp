// The display platform the window runs on: XWayland on a Wayland session that has it, Qt's own
// choice elsewhere, and one line on standard error when the window will run on Wayland itself.
#include <QtTest>

#include "shell/display_platform.h"

using zelvo::ChooseDisplayPlatform;

class DisplayPlatformTest : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

// Each row gives the Wayland socket name, the X display, and the platform the user already chose.
// It also gives the platform the chooser must name and whether it must warn. An empty expected
// platform means the chooser names none and Qt decides.
void DisplayPlatformTest::choice_data() {
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("warned");
    QTest::newRow("X11 session") << "" << ":0" << "" << "" << false;
    // With both a Wayland socket and an X display, the window goes to XWayland through "xcb".
    QTest::newRow("Wayland with XWayland") << "wayland-0" << ":0" << "" << "xcb" << false;
    QTest::newRow("Wayland without XWayland") << "wayland-0" << "" << "" << "" << true;
    // A platform the user already chose is left alone, so nothing is named; choosing Wayland
    // itself still earns the warning.
    QTest::newRow("Wayland chosen by the user") << "wayland-0" << ":0" << "wayland" << "" << true;
    QTest::newRow("X11 chosen by the user") << "wayland-0" << ":0" << "xcb" << "" << false;
    QTest::newRow("offscreen chosen") << "" << "" << "offscreen" << "" << false;
}

void DisplayPlatformTest::choice() {
    QFETCH(QString, wayland);
    QFETCH(QString, display);
    QFETCH(QString, chosen);
    QFETCH(QString, platform);
    QFETCH(bool, warned);
    const QByteArray w = wayland.toUtf8(), d = display.toUtf8(), c = chosen.toUtf8();
    const zelvo::DisplayChoice choice =
        ChooseDisplayPlatform(wayland.isEmpty() ? nullptr : w.constData(), d.constData(), c.constData());
    QCOMPARE(QString::fromStdString(choice.platform), platform);
    QCOMPARE(!choice.warning.empty(), warned);
    if (warned) {
        // The warning is one line beginning with the program's name and carrying no newline of its
        // own, so the caller adds the line end.
        QVERIFY(choice.warning.starts_with("zelvo: "));
        QCOMPARE(choice.warning.find('\n'), std::string::npos);
    }
}

QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "test_display_platform.moc"
