// The shortcut timer: the desktop launcher, the "send to" actions and the applications-menu
// entry, one per tick; once with the real window and its real timer, then tick by tick.
#include <QApplication>
#include <QtTest>
#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "window/FrmAbout.h"
#include "shell/startup.h"
#include "shell/desktop_files.h"
#include "shell/shell_test_env.h"
#include "shell/single_instance.h"
#include "shell/xdg_integration.h"
#include "window/FrmMain.h"

using namespace zelvo;
using zelvo::shell_test::FileContent;
using zelvo::shell_test::privateHome;
using zelvo::test::TempDir;
using zelvo::shell_test::WriteText;

namespace {

// The program path written into every expected launcher; the file-level cases below compare
// contents against it and never run it.
const std::string kProgram = "/opt/zelvo/bin/zelvo";

// The four files the ticks place, relative to the home folder.
const std::map<std::string, std::string> kLaunchers = {
    {"desktop", "Desktop/zelvo.desktop"},
    {"script", ".local/share/nautilus/scripts/Enviar a Zelvo"},
    {"service menu", ".local/share/kio/servicemenus/zelvo.desktop"},
    {"menu", ".local/share/applications/zelvo.desktop"},
};

// Returns the names of the kLaunchers files that exist under home, in the map's key order:
// desktop, menu, script, service menu. That order is why the expected lists below read
// alphabetically rather than by tick.
QStringList PlacedLaunchers(const std::string& home) {
    QStringList placed;
    for (const auto& [name, path] : kLaunchers) {
        if (std::filesystem::exists(home + "/" + path)) placed << QString::fromStdString(name);
    }
    return placed;
}

QByteArray Content(const std::string& path) { return FileContent(QString::fromStdString(path)); }

// True only when stat succeeds and the owner-execute bit is set, so a missing file counts as not
// executable.
bool IsExecutable(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
}

}  // namespace

class TestShortcutTimer : public QObject {
    Q_OBJECT

private slots:
    // The real window and its real timer: one launcher kind per tick, then the timer stops.
    void realTimerPlacesOneKindPerTick() {
        const std::string home = privateHome->home().toStdString();
        std::filesystem::create_directory(home + "/Desktop");
        SingleInstance lock;
        FrmMain frmMain;
        QCOMPARE(Form_Load(frmMain, lock, {}), StartOutcome::WindowShown);
        QVERIFY(frmMain.isVisible());
        // The registration placed the menu entry already; take it away to see tick 3 place it.
        QVERIFY(QFile::remove(privateHome->dataHome() + "/applications/zelvo.desktop"));

        std::vector<int> ticks;
        std::vector<QStringList> placedAfter;
        // The window's own callback is kept and wrapped: the real timer still does the work, while
        // each tick's number and the files present after it are recorded.
        auto tick = frmMain.shortcutTick;
        QVERIFY(tick);
        frmMain.shortcutTick = [&](int n) {
            const bool goOn = tick(n);
            ticks.push_back(n);
            placedAfter.push_back(PlacedLaunchers(home));
            return goOn;
        };
        // The timer stops itself once the callback returns false, which the four recorded ticks
        // show happens at tick 4.
        QTRY_VERIFY_WITH_TIMEOUT(!frmMain.timer_reg->isActive(), 30000);
        QCOMPARE(ticks, (std::vector<int>{1, 2, 3, 4}));
        // Tick 1 places the desktop launcher, tick 2 the script and service menu, tick 3 the menu
        // entry, and tick 4 adds nothing.
        QCOMPARE(placedAfter[0], QStringList({"desktop"}));
        QCOMPARE(placedAfter[1], QStringList({"desktop", "script", "service menu"}));
        QCOMPARE(placedAfter[2], QStringList({"desktop", "menu", "script", "service menu"}));
        QCOMPARE(placedAfter[3], placedAfter[2]);
        // Nothing more comes once the timer has stopped.
        QTest::qWait(2500);
        QCOMPARE(ticks.size(), size_t(4));

        // The real window writes launchers naming its own executable, here the test binary,
        // encoded as the file system names it.
        const std::string program =
            QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
        QCOMPARE(Content(home + "/Desktop/zelvo.desktop"),
                 QByteArray::fromStdString(*LauncherEntry(program)));
        QVERIFY(IsExecutable(home + "/Desktop/zelvo.desktop"));
        QVERIFY(IsExecutable(home + "/" + kLaunchers.at("script")));

        frmMain.close();
        // The about window has its own timer, which is stopped here so it cannot fire during later
        // test functions.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* about = qobject_cast<FrmAbout*>(widget)) about->Timer1->stop();
        }
    }

    // Tick by tick in a home of the test's own making.
    void ticks_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("fresh home") << "fresh";
        QTest::newRow("our old launchers are replaced") << "ours";
        QTest::newRow("foreign launchers are left alone") << "foreign";
        QTest::newRow("no desktop folder") << "no desktop";
        QTest::newRow("desktop named by user-dirs.dirs") << "user-dirs";
    }
    void ticks() {
        QFETCH(QString, situation);
        TempDir temp;
        const std::string home = temp.path().string();
        // Home, with the default data and config folders under it, so the expected paths in
        // kLaunchers line up.
        const XdgFolders folders{home, home + "/.local/share", home + "/.config"};
        std::string desktop = home + "/Desktop";
        if (situation == "user-dirs") {
            desktop = home + "/Mi Escritorio";
            // user-dirs.dirs names the desktop relative to $HOME, so the launcher must land in "Mi
            // Escritorio" rather than in Desktop.
            WriteText(home + "/.config/user-dirs.dirs",
                      "XDG_DESKTOP_DIR=\"$HOME/Mi Escritorio\"\n");
        }
        if (situation != "no desktop") std::filesystem::create_directories(desktop);
        // The old text carries kOwnershipMarker and so counts as this program's own, to be
        // replaced; the foreign text lacks it and must survive byte for byte.
        const std::string old = std::string("viejo\n") + kOwnershipMarker + "\n";
        const std::string foreign = "[Desktop Entry]\nName=Otro\n";
        if (situation == "ours" || situation == "foreign") {
            for (const auto& [name, path] : kLaunchers) {
                WriteText(home + "/" + path, situation == "ours" ? old : foreign);
            }
        }

        // Ticks 1 to 3 ask to go on, while tick 4 returns false, which stops the timer.
        for (int tick = 1; tick <= 3; ++tick) QVERIFY(timer_reg_Timer(tick, kProgram, folders));
        QVERIFY(!timer_reg_Timer(4, kProgram, folders));

        // The desktop launcher and the menu entry are expected to hold the same LauncherEntry
        // text.
        const QByteArray launcher = QByteArray::fromStdString(*LauncherEntry(kProgram));
        const std::map<std::string, QByteArray> expected = {
            {"desktop", launcher},
            {"script", QByteArray::fromStdString(NautilusScript(kProgram))},
            {"service menu", QByteArray::fromStdString(*ServiceMenuEntry(kProgram))},
            {"menu", launcher},
        };
        for (const auto& [name, path] : kLaunchers) {
            const std::string where =
                name == "desktop" ? desktop + "/zelvo.desktop" : home + "/" + path;
            QByteArray want = expected.at(name);
            // In the foreign case every file, desktop included, keeps its foreign content.
            if (situation == "foreign") want = QByteArray::fromStdString(foreign);
            // Without a desktop folder the tick must not create one, so the folder still does not
            // exist and there is no content to compare.
            if (situation == "no desktop" && name == "desktop") {
                QVERIFY(!std::filesystem::exists(desktop));
                continue;
            }
            QCOMPARE(Content(where), want);
        }
    }

    // Where the file type and the menus come from: the package's share folder above the
    // program's folder when it holds all three files, else the user's folders.
    void desktopFilesPlace_data() {
        QTest::addColumn<QStringList>("present");  // files under prefix/share
        QTest::addColumn<bool>("systemWide");
        const QStringList all{"mime/packages/zelvo.xml", "applications/zelvo.desktop",
                              "kio/servicemenus/zelvo.desktop"};
        QTest::newRow("installed: all three") << all << true;
        QTest::newRow("build folder: none") << QStringList() << false;
        // Each row drops one of the three files and expects the per-user place: only all three
        // together mean an install.
        for (const QString& missing : all) {
            QStringList others = all;
            others.removeOne(missing);
            QTest::newRow(qPrintable("without " + missing)) << others << false;
        }
    }
    void desktopFilesPlace() {
        QFETCH(QStringList, present);
        QFETCH(bool, systemWide);
        TempDir temp;
        const std::string prefix = temp.path().string();
        for (const QString& file : present) {
            WriteText(QString::fromStdString(prefix) + "/share/" + file, "x\n");
        }
        // An empty file stands for the program; only its location matters, since the share folder
        // is looked for above its folder.
        WriteText(prefix + "/bin/zelvo", "");
        QCOMPARE(DesktopFilesPlaceOf(prefix + "/bin/zelvo") == DesktopFilesPlace::SystemWide,
                 systemWide);
    }

    // A folder standing where one of the files should be is no install.
    void desktopFilesPlaceWantsFiles() {
        TempDir temp;
        const std::string prefix = temp.path().string();
        WriteText(prefix + "/share/mime/packages/zelvo.xml", "x\n");
        WriteText(prefix + "/share/applications/zelvo.desktop", "x\n");
        // A directory stands at the third path, so an existence check alone would wrongly see an
        // install.
        std::filesystem::create_directories(prefix + "/share/kio/servicemenus/zelvo.desktop");
        QCOMPARE(DesktopFilesPlaceOf(prefix + "/bin/zelvo"), DesktopFilesPlace::PerUser);
    }

    // An installed copy's ticks place only what has no system-wide place.
    void installedCopyPlacesOnlyLauncherAndScript() {
        TempDir temp;
        const std::string home = temp.path().string();
        const XdgFolders folders{home, home + "/.local/share", home + "/.config"};
        std::filesystem::create_directories(home + "/Desktop");
        for (int tick = 1; tick <= 3; ++tick) {
            // The system-wide place is passed directly, so the fake program path is never
            // examined.
            QVERIFY(timer_reg_Timer(tick, kProgram, folders, DesktopFilesPlace::SystemWide));
        }
        QVERIFY(!timer_reg_Timer(4, kProgram, folders, DesktopFilesPlace::SystemWide));
        // Only the desktop launcher and the script are placed, because the menu entry and service
        // menu come from the package's share folder.
        QCOMPARE(PlacedLaunchers(home), QStringList({"desktop", "script"}));
    }

    // Without a home nothing can be named, and nothing is written anywhere.
    void noHomeNoShortcuts() {
        TempDir temp;
        const QString before = QDir::currentPath();
        // The empty temporary folder becomes the current directory, so any write through a
        // relative path would land there and make it non-empty.
        QVERIFY(QDir::setCurrent(QString::fromStdString(temp.path().string())));
        // With no folders at all, ticks 1 to 3 still ask to go on; they simply place nothing.
        for (int tick = 1; tick <= 3; ++tick) QVERIFY(timer_reg_Timer(tick, kProgram, {}));
        RegisterFileType(kProgram, {});
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(std::filesystem::is_empty(temp.path()));
    }
};

int main(int argc, char** argv) {
    // The private home is set up before the QApplication exists and lives until main returns,
    // around every test function.
    zelvo::shell_test::PrivateHome home;
    QApplication app(argc, argv);
    TestShortcutTimer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shortcut_timer.moc"
