// Shared set-up of the start-up and desktop-integration tests: a private home with its XDG
// folders for the whole test program, and running outside programs. Temporary folders and
// files of known content come from support/TempDir.h.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <string>

#include "support/TempDir.h"

namespace zelvo::shell_test {

class PrivateHome;

// The private home of the running test program while its PrivateHome lives, else null.
inline PrivateHome* privateHome = nullptr;

// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR (mode 0700) into a new
// temporary folder and picks the offscreen platform when none is set. Call at the start of
// main(), before QApplication, and keep the object for the program's life; privateHome points
// to it meanwhile.
class PrivateHome {
public:
    PrivateHome() {
        QDir().mkpath(home());
        QDir().mkpath(dataHome());
        QDir().mkpath(configHome());
        QDir().mkpath(runtimeDir());
        QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        privateHome = this;
    }
    ~PrivateHome() { privateHome = nullptr; }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString home() const { return root() + "/home"; }
    QString dataHome() const { return home() + "/.local/share"; }
    QString configHome() const { return home() + "/.config"; }
    QString runtimeDir() const { return root() + "/run"; }

private:
    QString root() const { return QFile::decodeName(root_.path().c_str()); }

    zelvo::test::TempDir root_;
};

struct ToolRun {
    int exitCode = -1;
    QString output;  // standard output and standard error together
};

// Runs program with arguments and waits for it (at most a minute).
inline ToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

inline bool ToolInstalled(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Writes text to path, making the folders on the way; a failure fails the calling test.
inline void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

inline void WriteText(const std::string& path, const std::string& text) {
    WriteText(QString::fromStdString(path), QByteArray::fromStdString(text));
}

inline QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace zelvo::shell_test
