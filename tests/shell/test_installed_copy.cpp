// The real program, installed with the project's own install rules into a prefix whose share
// folder then carries the file type, the menu entry and the service menu: run in a fresh home,
// it writes only the desktop launcher and the Nautilus script there. The copy in the build
// folder, run the same way, still registers the file type for its user.
#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include "shell/shell_test_env.h"
#include "support/TempDir.h"

using zelvo::shell_test::RunTool;
using zelvo::test::TempDir;

namespace {

const QString kScript = ".local/share/nautilus/scripts/Enviar a Zelvo";
const QString kLauncher = "Desktop/zelvo.desktop";

QString folderOf(const TempDir& temp, const QString& name) {
    return QString::fromStdString(temp.file(name.toStdString()));
}

// Every file and link under home, relative to it.
QStringList entriesUnder(const QString& home) {
    QStringList entries;
    QDirIterator it(home, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) entries << QDir(home).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// A fresh home with a desktop folder, and everything else of the user's under it: the program
// finds its XDG folders by their defaults.
class FreshHome {
public:
    FreshHome() {
        QDir().mkpath(home() + "/Desktop");
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString home() const { return folderOf(temp_, "home"); }
    QString runtime() const { return folderOf(temp_, "run"); }

    // Starts program without a path, as a user starts it from the menu.
    void start(QProcess& process, const QString& program) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME"}) {
            environment.remove(name);
        }
        environment.insert("HOME", home());
        environment.insert("XDG_RUNTIME_DIR", runtime());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {});
    }

private:
    TempDir temp_;
};

void stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

}  // namespace

class TestInstalledCopy : public QObject {
    Q_OBJECT

private slots:
    void installedCopyWritesOnlyLauncherAndScript() {
        TempDir prefix;
        const QString root = QString::fromStdString(prefix.path().string());
        const auto install = RunTool(ZELVO_CMAKE_COMMAND, {"--install", ZELVO_BINARY_DIR,
                                                           "--prefix", root});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        for (const char* file : {"share/mime/packages/zelvo.xml", "share/applications/zelvo.desktop",
                                 "share/kio/servicemenus/zelvo.desktop"}) {
            QVERIFY2(QFile::exists(root + "/" + file), file);
        }

        FreshHome user;
        QProcess program;
        user.start(program, root + "/bin/zelvo");
        QVERIFY(program.waitForStarted(30000));
        // The script comes at the second tick of the shortcut timer (4 s); the third and the
        // fourth, 2 and 4 s later, must add nothing.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(user.home() + "/" + kScript), 30000);
        QTest::qWait(4500);
        QCOMPARE(program.state(), QProcess::Running);
        stop(program);
        QCOMPARE(entriesUnder(user.home()), QStringList({kScript, kLauncher}));
    }

    void buildFolderCopyRegistersForItsUser() {
        FreshHome user;
        QProcess program;
        user.start(program, ZELVO_BINARY_DIR "/zelvo");
        QVERIFY(program.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(user.home() + "/.config/mimeapps.list"), 30000);
        stop(program);
        const QStringList entries = entriesUnder(user.home());
        for (const char* file : {".local/share/mime/packages/zelvo.xml",
                                 ".local/share/applications/zelvo.desktop",
                                 ".config/mimeapps.list"}) {
            QVERIFY2(entries.contains(QString(file)), qPrintable(entries.join("\n")));
        }
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestInstalledCopy test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_installed_copy.moc"
