// The window's split against the terminal's on the same file: the real main window under the
// offscreen platform, driven as a user would (the CORTAR button, the file dialog, the start
// button, Yes to the question, OK to the report), and zelvo-cli split with the same part size,
// alternately, round by round. The window's time runs from the Yes that starts the copy to the
// report box; the terminal's from the start of the process to its end. Reports medians and
// their ratio; asserts nothing.
//
// Usage: window_split_bench ZELVO_CLI SOURCE [ROUNDS] [--crc]
//   The parts go next to SOURCE: the window's under its own base name, the terminal's under
//   "cli-" + that name. Each command's earlier parts are removed, and writes flushed, before it runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "median.h"

#include "window/FrmMain.h"
#include "window/SplitPanel.h"

extern char** environ;

using zelvo::bench::median;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Answers the window's modal widgets as they come: the file dialog gets the source's path, a
// question gets Yes (and starts the clock), the report gets OK (and stops it).
class Answerer : public QObject {
public:
    explicit Answerer(QString source) : source_(std::move(source)) {
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(1);
    }

    bool reported() const { return reported_; }
    double splitMilliseconds() const { return splitMs_; }
    const QString& report() const { return report_; }
    void reset() { reported_ = false; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("answered").toBool()) return;
        modal->setProperty("answered", true);
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(source_);
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            start_ = Clock::now();
            yes->click();
            return;
        }
        splitMs_ = millisecondsSince(start_);
        report_ = box->text();
        reported_ = true;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        else box->reject();
    }

    QString source_;
    QTimer timer_;
    Clock::time_point start_;
    double splitMs_ = 0;
    QString report_;
    bool reported_ = false;
};

// Removes base.0, base.1, ... and flushes all writes, so that no run pays for another's.
void removeParts(const std::string& base) {
    for (int k = 0; std::filesystem::remove(base + "." + std::to_string(k)); ++k) {}
    ::sync();
}

// Runs a program with arguments and returns its wall time in ms, or -1 when it failed.
double runTimed(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = -1;
    int status = -1;
    bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
               ::waitpid(pid, &status, 0) == pid;
    const double ms = millisecondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// One split through the window; its time in ms, or -1 when no report came.
double splitInWindow(zelvo::FrmMain& window, Answerer& answerer, bool withCrc) {
    answerer.reset();
    window.cmd_cortar->click();
    if (!QTest::qWaitFor([&] { return window.Fra_cortar->pos() == QPoint(0, 0); }, 10000)) return -1;
    window.activateWindow();
    window.Fra_cortar->chkCrc->setChecked(withCrc);
    QWidget* start = window.Fra_cortar->lblInitialize;
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    if (!QTest::qWaitFor([&] { return answerer.reported(); }, 600000)) return -1;
    return answerer.splitMilliseconds();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "Usage: window_split_bench ZELVO_CLI SOURCE [ROUNDS] [--crc]\n");
        return 2;
    }
    const std::string cli = arguments[1].toStdString();
    const std::string source = std::filesystem::absolute(arguments[2].toStdString()).string();
    const int rounds = arguments.size() > 3 && arguments[3] != "--crc" ? arguments[3].toInt() : 5;
    const bool withCrc = arguments.contains("--crc");
    const std::filesystem::path sourcePath(source);
    const std::string folder = sourcePath.parent_path().string();
    // The window's base name: the source's name in lower case with blanks as underscores.
    std::string windowBase = QString::fromStdString(sourcePath.filename().string()).toLower().replace(' ', '_').toStdString();
    windowBase = folder + "/" + windowBase;
    const std::string cliBase = folder + "/cli-" + sourcePath.filename().string();

    zelvo::FrmMain window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    Answerer answerer(QString::fromStdString(source));

    std::vector<std::string> cliArguments = {cli, "split", source, "-n", "cli-" + sourcePath.filename().string()};
    if (withCrc) cliArguments.push_back("--crc");
    std::vector<double> windowTimes, cliTimes;
    // Round 0 warms the page cache and the program's memory and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        removeParts(windowBase);
        const double inWindow = splitInWindow(window, answerer, withCrc);
        removeParts(cliBase);
        const double inTerminal = runTimed(cliArguments);
        if (inWindow < 0 || inTerminal < 0) {
            std::fprintf(stderr, "a split failed (window %.0f ms, terminal %.0f ms): %s\n", inWindow, inTerminal,
                         answerer.report().toStdString().c_str());
            return 1;
        }
        std::printf("%s window %7.1f ms   terminal %7.1f ms\n", round == 0 ? "warm-up" : "round  ", inWindow,
                    inTerminal);
        if (round > 0) {
            windowTimes.push_back(inWindow);
            cliTimes.push_back(inTerminal);
        }
    }
    removeParts(windowBase);
    removeParts(cliBase);
    const double windowMedian = median(windowTimes), cliMedian = median(cliTimes);
    std::printf("\nsplit%s of %s, %d rounds, medians: window %.1f ms, terminal %.1f ms, window / terminal %.2f"
                "  (target <= 1.2)\n",
                withCrc ? " with CRC" : "", source.c_str(), rounds, windowMedian, cliMedian, windowMedian / cliMedian);
    return 0;
}
