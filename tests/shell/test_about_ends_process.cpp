// The About window ends the process itself when its 4 seconds are over: this test program runs
// itself again as the desktop program (Form_Load, the real window, closed right after it is
// shown) and watches that copy end with exit code 0, the lock given up, without its event loop
// ever returning into main().
#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "shell/startup.h"
#include "shell/shell_test_env.h"
#include "shell/single_instance.h"
#include "window/FrmMain.h"

using zelvo::SingleInstance;

namespace {

const char* const kChildArgument = "--as-the-program";
const QByteArray kClosingMark = "closing at ";
const QByteArray kReturnedMark = "event loop returned";

// The copy watched by the test: the desktop program's start, the window closed 300 ms later.
int RunAsTheProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    SingleInstance instance;
    zelvo::FrmMain frmMain;
    if (zelvo::Form_Load(frmMain, instance, {}) != zelvo::StartOutcome::WindowShown) return 2;
    QTimer::singleShot(300, [&frmMain] {
        std::printf("%s%lld\n", kClosingMark.constData(), QDateTime::currentMSecsSinceEpoch());
        std::fflush(stdout);
        frmMain.close();
    });
    app.exec();
    std::printf("%s\n", kReturnedMark.constData());
    return 3;
}

}  // namespace

class TestAboutEndsProcess : public QObject {
    Q_OBJECT

private slots:
    void aboutEndsTheProcessAtOnce() {
        QFile::remove(SingleInstance::lockFilePath());
        QProcess copy;
        bool lockedWhileRunning = false;
        connect(&copy, &QProcess::readyReadStandardOutput, this, [&] {
            lockedWhileRunning = QFile::exists(SingleInstance::lockFilePath());
        });
        copy.setProcessChannelMode(QProcess::SeparateChannels);
        copy.start(QCoreApplication::applicationFilePath(), {kChildArgument});
        QVERIFY(copy.waitForFinished(30000));
        const qint64 endedAt = QDateTime::currentMSecsSinceEpoch();
        const QByteArray output = copy.readAllStandardOutput();
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
        QVERIFY2(!output.contains(kReturnedMark), output.constData());
        const qsizetype mark = output.indexOf(kClosingMark);
        QVERIFY2(mark >= 0, output.constData());
        const qint64 closedAt = output.mid(mark + kClosingMark.size()).trimmed().toLongLong();
        // The About window had its 4 seconds before the process went.
        QVERIFY(endedAt - closedAt >= 4000);
        QVERIFY(lockedWhileRunning);
        QVERIFY(!QFile::exists(SingleInstance::lockFilePath()));
        qInfo("the copy ended %lld ms after the About window's 4 seconds",
              static_cast<long long>(endedAt - closedAt - 4000));
    }
};

int main(int argc, char** argv) {
    // The copy lives in the test's private home and shares its lock folder.
    if (argc > 1 && qstrcmp(argv[1], kChildArgument) == 0) return RunAsTheProgram(argc, argv);
    zelvo::shell_test::PrivateHome home;
    QCoreApplication app(argc, argv);
    TestAboutEndsProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_about_ends_process.moc"
