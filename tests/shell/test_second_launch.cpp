// A second launch of the real zelvo program while this test's window runs as the first copy (two
// processes): the first takes the file as if chosen in its open dialog (a part 0 opens the join
// panel, which then joins it), comes to the front for a launch without a file, and says it is
// busy when a panel is open, while the second copy ends with a line on standard error.
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

#include "engine/split.h"
#include "shell/shell_test_env.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "support/ScriptedServices.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"

using namespace zelvo;

namespace {

const QString kProgram = QStringLiteral(ZELVO_BINARY_DIR "/zelvo");

struct Launch {
    int exitCode = -1;
    QByteArray error;
};

// Starts a second copy and lets this process's event loop run (the first copy answers from it)
// until the second has ended.
Launch launch(const QStringList& arguments) {
    QProcess process;
    process.start(kProgram, arguments);
    if (!process.waitForStarted(30000)) return {};
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError()};
}

QMessageBox* busyNotice(FrmMain& window) {
    for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
        if (box->isVisible()) return box;
    }
    return nullptr;
}

}  // namespace

class SecondLaunchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aLaunchWithoutAFileBringsTheWindowForward();
    void aPart0IsJoinedByTheFirstWindow();
    void aLaunchWhileAPanelIsOpenIsToldBusy();

private:
    test::TempDir temp_;
    SingleInstance instance_;
    FrmMain* window_ = nullptr;
};

void SecondLaunchTest::initTestCase() {
    QVERIFY2(QFile::exists(kProgram), qPrintable(kProgram + " is not built"));
    window_ = new FrmMain;
    QCOMPARE(Form_Load(*window_, instance_, {}), StartOutcome::WindowShown);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void SecondLaunchTest::cleanupTestCase() {
    window_->timer_reg->stop();
    delete window_;
}

void SecondLaunchTest::aLaunchWithoutAFileBringsTheWindowForward() {
    const Launch second = launch({});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.error, QByteArray());
    QVERIFY(window_->caja1->isVisible());
    QVERIFY(!busyNotice(*window_));
}

void SecondLaunchTest::aPart0IsJoinedByTheFirstWindow() {
    const std::string source = temp_.file("Mi Informe.bin");
    const std::vector<std::uint8_t> bytes = test::randomBytes(2'500'000, 3);
    test::writeFile(source, bytes);
    test::ScriptedServices cutter;
    cutter.options[EngineOption::storeCrc] = true;
    const std::string parts = temp_.folder("partes");
    QVERIFY(SplitFile(cutter, {source, parts, "mi informe.bin", 1'000'000}).good());
    QFile::remove(QString::fromStdString(source));
    const std::string part0 = parts + "/mi informe.bin.0";

    const Launch second = launch({QString::fromStdString(part0)});
    QCOMPARE(second.exitCode, 0);
    JoinPanel* panel = window_->Fra_pegar;
    QCOMPARE(panel->pos(), QPoint(0, 0));
    QCOMPARE(window_->txtSegfname->text(), QString::fromStdString(part0));
    QCOMPARE(panel->lblPart0->toolTip(), QString::fromStdString(part0));
    QVERIFY(!window_->caja1->isVisible());

    test::ModalAnswerer answers;
    answers.pressEnter();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QCOMPARE(QApplication::focusWidget(), panel->pegar);
    QTest::keyClick(window_->windowHandle(), Qt::Key_Return);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.seen().back().text, QString("Trabajo terminado.\nSe ha recreado el archivo original."));
    QVERIFY(test::readFile(parts + "/Mi Informe.bin") == bytes);
}

void SecondLaunchTest::aLaunchWhileAPanelIsOpenIsToldBusy() {
    const std::string other = temp_.file("otro.bin");
    test::writeFile(other, test::randomBytes(10, 1));
    window_->takeFile(other);
    SplitPanel* split = window_->Fra_cortar;
    QCOMPARE(split->pos(), QPoint(0, 0));
    QCOMPARE(split->txt_newname->text(), QString("otro.bin"));

    const std::string third = temp_.file("tercero.bin");
    test::writeFile(third, test::randomBytes(10, 2));
    const Launch second = launch({QString::fromStdString(third)});
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.error.contains("ocupada"), second.error.constData());
    QCOMPARE(second.error.count('\n'), 1);
    QMessageBox* notice = busyNotice(*window_);
    QVERIFY(notice);
    QVERIFY(!notice->isModal());
    QVERIFY(notice->text().endsWith(QString::fromStdString(third)));
    // The open panel is as it was.
    QCOMPARE(split->txt_newname->text(), QString("otro.bin"));
    QCOMPARE(window_->txtSFName->text(), QString::fromStdString(other));
    notice->close();

    const Launch missing = launch({QString::fromStdString(temp_.file("no hay tal"))});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.error.endsWith("no hay tal: Archivo NO existe!\n"), missing.error.constData());
    QVERIFY(!busyNotice(*window_));
}

int main(int argc, char** argv) {
    shell_test::PrivateHome home;
    QApplication app(argc, argv);
    SecondLaunchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_second_launch.moc"
