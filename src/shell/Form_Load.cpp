/*
 * Starts the desktop program once the single-instance lock is held: with no arguments it wires the
 * main window's file-type and shortcut callbacks and shows it; with arguments it runs the first
 * one as a command-line job through the window's services and then closes the window. The returned
 * StartOutcome tells main which of these happened.
 */
#include "shell/Form_Load.h"

#include <QCoreApplication>
#include <QFile>

#include "shell/command_line.h"
#include "shell/single_instance.h"
#include "shell/xdg_integration.h"
#include "window/DrawnButton.h"
#include "window/FrmMain.h"
#include "window/SplitPanel.h"

namespace zelvo {

namespace {

// The running program's own file, as bytes for the file system.
std::string ProgramPath() {
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

void SetUpWindow(FrmMain& frmMain) {
    const std::string programPath = ProgramPath();
    const XdgFolders folders = XdgFoldersFromEnvironment();
    // Both callbacks capture the program path and folders by value, read once here, so later calls
    // from the window use these start-up values.
    frmMain.registerFileType = [programPath, folders] { RegisterFileType(programPath, folders); };
    frmMain.shortcutTick = [programPath, folders](int tick) {
        return timer_reg_Timer(tick, programPath, folders);
    };
    frmMain.setUp();
    frmMain.show();
}

}  // namespace

StartOutcome Form_Load(FrmMain& frmMain, SingleInstance& instance,
                       const std::vector<std::string>& arguments) {
    // Fails before the window is set up or any argument is looked at.
    if (!instance.tryAcquire()) return StartOutcome::AnotherCopyRunning;
    if (arguments.empty()) {
        SetUpWindow(frmMain);
        return StartOutcome::WindowShown;
    }
    // Only the first argument is used; the callback shows or hides the split panel's cancel button
    // while the job runs.
    DrawnButton* cancelButton = frmMain.Fra_cortar->b_Xcancelar;
    RunCommandLine(frmMain.services(), arguments.front(),
                   [cancelButton](bool visible) { cancelButton->setVisible(visible); });
    frmMain.close();
    return StartOutcome::CommandLineRun;
}

}  // namespace zelvo
