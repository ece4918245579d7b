#include "window/support/PanelTestKit.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <QTest>

namespace zelvo::test {
namespace {

// Sets or clears the immutable attribute of a folder; false where the file system or the
// user's rights refuse it.
bool setImmutable(const std::string& folder, bool on) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Whether a new entry can still be made in folder (the probe is removed again).
bool acceptsNewEntries(const std::string& folder) {
    const std::string probe = folder + "/.zelvo-lock-probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

long long fileLength(const std::string& path) {
    std::error_code error;
    auto length = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long long>(length);
}

LockedFolder::LockedFolder(const std::string& folder) : folder_(folder) {
    ::chmod(folder_.c_str(), 0555);
    if (acceptsNewEntries(folder_)) immutable_ = setImmutable(folder_, true);
    active_ = !acceptsNewEntries(folder_);
}

LockedFolder::~LockedFolder() {
    if (immutable_) setImmutable(folder_, false);
    ::chmod(folder_.c_str(), 0755);
}

OnceWhen::OnceWhen(std::function<bool()> condition, std::function<void()> action) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this, condition, action] {
        if (done_ || !condition()) return;
        done_ = true;
        timer_.stop();
        action();
    });
    timer_.start();
}

void pressAfter(ModalAnswerer& answerer, QMessageBox::StandardButton button,
                std::function<void()> note) {
    answerer.then([button, note](QWidget* modal) {
        note();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(button)) {
            box->button(button)->click();
        } else {
            modal->close();
        }
    });
}

std::unique_ptr<FrmMain> openMainWindow() {
    auto window = std::make_unique<FrmMain>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
    return window;
}

bool reactivate(FrmMain& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

bool SplitSession::open(std::size_t length, unsigned seed, const std::string& sourcePath) {
    source = sourcePath.empty() ? temp.file("datos.bin") : sourcePath;
    bytes = randomBytes(length, seed);
    writeFile(source, bytes);
    window = openMainWindow();
    return window && reopen();
}

bool SplitSession::reopen() {
    answers.pickFile(QString::fromStdString(source));
    window->cmd_cortar->click();
    return answers.waitUntilAnswered() && window->Fra_cortar->pos() == QPoint(0, 0) &&
           reactivate(*window);
}

}  // namespace zelvo::test
