#include "shell/startup.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "engine/long_path_of.h"
#include "shell/command_line.h"
#include "shell/single_instance.h"
#include "shell/xdg_integration.h"
#include "window/FrmMain.h"
#include "window/SplitPanel.h"

namespace zelvo {

namespace {

// The running program's own file, as bytes for the file system.
std::string ProgramPath() {
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

// The end the About window gives the program, 4 seconds after the window closed and asked any
// running engine to stop: the lock goes and the process ends right there, not after the event
// loops and the toolkit have unwound.
[[noreturn]] void EndProgramAtOnce(SingleInstance& instance) {
    instance.release();
    std::fflush(nullptr);
    std::_Exit(0);
}

void SetUpWindow(FrmMain& frmMain) {
    const std::string programPath = ProgramPath();
    const XdgFolders folders = XdgFoldersFromEnvironment();
    const DesktopFilesPlace place = DesktopFilesPlaceOf(programPath);
    // An installed copy finds the file type and the menu entry in its package: nothing of them
    // goes into the home, where it would outlive the package.
    if (place == DesktopFilesPlace::PerUser) {
        frmMain.registerFileType = [programPath, folders] {
            RegisterFileType(programPath, folders);
        };
    }
    frmMain.shortcutTick = [programPath, folders, place](int tick) {
        return timer_reg_Timer(tick, programPath, folders, place);
    };
    frmMain.setUp();
    frmMain.show();
}

// A copy that is closing shows its About window for 4 seconds, then lets the lock go.
constexpr int kClosingCopyMs = 6000;

StartOutcome OutcomeOf(Handed answer) {
    switch (answer) {
        case Handed::opened: return StartOutcome::HandedToRunningCopy;
        case Handed::busy: return StartOutcome::RunningCopyBusy;
        case Handed::closing:
        case Handed::noAnswer: break;
    }
    return StartOutcome::RunningCopySilent;
}

Handed HandedOf(FileTaken taken) {
    switch (taken) {
        case FileTaken::opened: return Handed::opened;
        case FileTaken::busy: return Handed::busy;
        case FileTaken::closing: break;
    }
    return Handed::closing;
}

}  // namespace

StartOutcome Form_Load(FrmMain& frmMain, SingleInstance& instance,
                       const std::vector<std::string>& arguments) {
    if (!instance.tryAcquire()) {
        const std::string path = arguments.empty() ? "" : LongPathOf(arguments.front());
        if (!arguments.empty() && path.empty()) return StartOutcome::HandedFileMissing;
        const Handed answer = SingleInstance::handOver(path);
        if (answer != Handed::closing || !instance.acquireWithin(kClosingCopyMs)) return OutcomeOf(answer);
    }
    frmMain.endProgram = [&instance] { EndProgramAtOnce(instance); };
    instance.listen([&frmMain](const std::string& path) { return HandedOf(frmMain.takeFile(path)); });
    if (arguments.empty()) {
        SetUpWindow(frmMain);
        return StartOutcome::WindowShown;
    }
    SplitPanel* splitPanel = frmMain.Fra_cortar;
    RunCommandLine(frmMain.services(), arguments.front(),
                   [splitPanel](bool visible) { splitPanel->setCancelVisible(visible); });
    frmMain.close();
    return StartOutcome::CommandLineRun;
}

}  // namespace zelvo
