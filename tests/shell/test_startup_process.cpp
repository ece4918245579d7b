// The real zelvo program as separate processes: no display, one copy at a time (a second
// launch hands its file to the first and ends), and a lock left by a killed copy.
#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include "shell/shell_test_env.h"
#include "shell/single_instance.h"

using zelvo::SingleInstance;
using zelvo::shell_test::FileContent;

namespace {

const QString kProgram = QStringLiteral(ZELVO_BINARY_DIR "/zelvo");

// The process id written in the first line of the lock file, or 0.
qint64 LockOwner() {
    return FileContent(SingleInstance::lockFilePath()).split('\n').value(0).toLongLong();
}

// Starts the program without a path and waits until it holds the lock.
bool StartHoldingTheLock(QProcess& process) {
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(kProgram, {});
    if (!process.waitForStarted(30000)) return false;
    return QTest::qWaitFor([&] { return LockOwner() == process.processId(); }, 30000);
}

// Runs a copy with arguments to its end; its exit code when it ended by itself, else -1.
int RunsAndEndsAtOnce(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(kProgram, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void StopAndReap(QProcess& process) {
    process.kill();
    QVERIFY(process.waitForFinished(30000));
}

}  // namespace

class TestStartupProcess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(kProgram), qPrintable(kProgram + " is not built"));
    }

    void withoutDisplayPointsAtTheTerminalProgram() {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(name);
        }
        process.setProcessEnvironment(environment);
        process.start(kProgram, {"/tmp/algo.0"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        const QByteArray error = process.readAllStandardError();
        QCOMPARE(error.count('\n'), 1);
        // The terminal program is named where it lies, beside this one.
        QVERIFY2(error.contains(" " ZELVO_BINARY_DIR "/zelvo-cli "), error.constData());
    }

    // Help and version need no display either.
    void helpAndVersionWithoutDisplay() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(name);
        }
        const std::pair<QString, QByteArray> cases[] = {
            {"--version", "zelvo " ZELVO_VERSION "\n"},
            {"--help", "Uso: zelvo [ARCHIVO]\n"},
            {"-h", "Uso: zelvo [ARCHIVO]\n"},
        };
        for (const auto& [argument, start] : cases) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(kProgram, {argument});
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitCode(), 0);
            QVERIFY2(process.readAllStandardOutput().startsWith(start), qPrintable(argument));
            QCOMPARE(process.readAllStandardError(), QByteArray());
        }
    }

    // While one copy runs, another hands its path over and ends at once without touching it (the
    // first opens its join panel: joined only when the user says so; a further launch then finds
    // it busy); after kill -9 of the first, the next start takes the lock (and the socket) over.
    void oneCopyAtATime() {
        zelvo::test::TempDir folder;
        const QString part0 = QString::fromStdString(folder.file("datos.0"));
        {
            QFile file(part0);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray("?????\x07\0\0\0?????datos?????20?????10?????0123456789", 45)) == 45);
        }
        QFile::remove(SingleInstance::lockFilePath());

        QProcess first;
        QVERIFY(StartHoldingTheLock(first));
        QCOMPARE(RunsAndEndsAtOnce({part0}), 0);
        // A copy that has run for an hour still holds the lock: age alone never makes it stale.
        {
            QFile lock(SingleInstance::lockFilePath());
            QVERIFY(lock.open(QIODevice::ReadWrite));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }
        QCOMPARE(RunsAndEndsAtOnce({}), 1);
        QVERIFY(!QFile::exists(QString::fromStdString(folder.file("datos"))));
        QCOMPARE(first.state(), QProcess::Running);

        StopAndReap(first);
        QVERIFY(QFile::exists(SingleInstance::lockFilePath()));  // left behind by the kill

        QProcess next;
        QVERIFY(StartHoldingTheLock(next));
        QCOMPARE(RunsAndEndsAtOnce({}), 0);
        QCOMPARE(next.state(), QProcess::Running);
        StopAndReap(next);
    }
};

int main(int argc, char** argv) {
    zelvo::shell_test::PrivateHome home;
    QCoreApplication app(argc, argv);
    TestStartupProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup_process.moc"
