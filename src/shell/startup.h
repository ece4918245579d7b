// The start of every run of the desktop program: single instance, command line or window set-up.
#pragma once

#include <string>
#include <vector>

namespace zelvo {

class FrmMain;
class SingleInstance;

enum class StartOutcome {
    HandedToRunningCopy,  // another copy runs and took this launch's file: this copy ends
    RunningCopyBusy,      // another copy runs and is busy (it said so): this copy ends
    RunningCopySilent,    // another copy holds the lock but did not answer: this copy ends
    HandedFileMissing,    // another copy runs; the path names nothing, so nothing was handed
    CommandLineRun,       // the path's work is done and the window closed (About is showing)
    WindowShown,          // the window is set up and shown; the event loop takes over
};

// Form_Load of the main window. arguments are the program's arguments after its name, as the
// system passed them. A second copy hands its path (made absolute), or nothing, to the running
// copy and ends; when the running copy is closing, it waits for the lock and starts as the
// first. The copy that holds the lock listens for such launches: the window takes their file
// as if chosen in its open dialog (FrmMain::takeFile). Otherwise the window's
// endProgram is set: when the About window's 4 seconds are over, the lock is released and the
// process ends at once with exit code 0. With a path (the first argument), the command line
// runs without any window set-up and the window is closed, which shows About. Without one, the
// window is set up with the file-type registration and the shortcut timer for the program that
// is running (an installed copy whose package provides the file type and the menus leaves
// those out of the home), and shown.
StartOutcome Form_Load(FrmMain& frmMain, SingleInstance& instance,
                       const std::vector<std::string>& arguments);

}  // namespace zelvo
