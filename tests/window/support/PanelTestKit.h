// What the panels' workflow tests share: files of known content in temporary folders, a folder
// that refuses new and removed entries, an action run in the middle of a running engine, and
// the main window opened for clicks.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include "support/TempDir.h"
#include "window/FrmMain.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"

namespace zelvo::test {

// Temporary folders and files of known content: TempDir, randomBytes, writeFile and readFile of
// support/TempDir.h.
// The file's length, or -1 when there is no such file.
long long fileLength(const std::string& path);

// While it lives, no entry can be created in or removed from the folder: mode 0555, and, for
// root, whom modes do not stop, the immutable attribute. active() is false where neither
// holds (then the test skips).
class LockedFolder {
public:
    explicit LockedFolder(const std::string& folder);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    bool active() const { return active_; }
    // The system's reason a removal or creation in the folder fails with: EPERM for an
    // immutable folder (root), EACCES for one without write permission.
    int refusal() const { return immutable_ ? EPERM : EACCES; }

private:
    std::string folder_;
    bool immutable_ = false;
    bool active_ = false;
};

// Runs action once, the first time condition holds, looking at every pass of the event loop
// (the engines handle pending events after every chunk, so this acts in the middle of a run).
class OnceWhen : public QObject {
public:
    OnceWhen(std::function<bool()> condition, std::function<void()> action);
    bool done() const { return done_; }

private:
    QTimer timer_;
    bool done_ = false;
};

// Queues: note the window's state with note(), then press button of the message box.
void pressAfter(ModalAnswerer& answerer, QMessageBox::StandardButton button,
                std::function<void()> note);

// A main window shown, exposed and active, as after a start without a command line.
std::unique_ptr<FrmMain> openMainWindow();
// Gives the keyboard back to the window after a modal box closed.
bool reactivate(FrmMain& window);

// A left click on a drawn button or any other widget, in its middle.
void click(QWidget* widget);

// A source file in a fresh folder and the main window with the split panel opened on it,
// through the hidden button the CORTAR tile presses.
struct SplitSession {
    TempDir temp;
    std::string source;
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<FrmMain> window;
    ModalAnswerer answers;

    // Writes length pseudo-random bytes to sourcePath (temp's datos.bin when empty), opens the
    // window and the panel on it; false when any step failed.
    bool open(std::size_t length, unsigned seed = 1, const std::string& sourcePath = {});
    // Opens the panel on the same source again.
    bool reopen();
    SplitPanel& panel() const { return *window->Fra_cortar; }
};

}  // namespace zelvo::test
