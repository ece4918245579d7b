// The file-type registration and the shortcuts, in the XDG form: everything goes into the
// user's own data and config folders, and only files of ours are ever replaced.
#pragma once

#include <string>
#include <sys/types.h>

namespace zelvo {

// The user's folders as the XDG base-directory rules name them. A text is empty when it cannot
// be named (no HOME and no absolute XDG variable); whatever would go there is skipped.
struct XdgFolders {
    std::string home;        // $HOME
    std::string dataHome;    // $XDG_DATA_HOME, else $HOME/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, else $HOME/.config
};

// Reads the folders from the environment; relative XDG values are ignored, as the rules say.
XdgFolders XdgFoldersFromEnvironment();

// Where the part 0 file type, the applications-menu entry and the Dolphin service menu of a
// program come from.
enum class DesktopFilesPlace {
    PerUser,     // written into the user's folders (a copy run from its build folder)
    SystemWide,  // installed with the program under its prefix's share folder
};

// SystemWide when the folder above programPath's folder holds, as regular files,
// share/mime/packages/zelvo.xml, share/applications/zelvo.desktop and
// share/kio/servicemenus/zelvo.desktop (as an install or the Debian package lays them out);
// PerUser otherwise.
DesktopFilesPlace DesktopFilesPlaceOf(const std::string& programPath);

enum class WriteOutcome {
    Written,    // created or replaced
    Unchanged,  // our file already held exactly this content and mode
    Foreign,    // another program's file (or a link, or a folder) is there: left alone
    Failed,     // a read, write, close or rename failed; nothing was replaced
};

// Writes content to path with the given mode, through a temporary file in the same folder and
// a rename, so a reader never sees half a file. An existing entry is replaced only when it is a
// regular file holding kOwnershipMarker. The folder is created when missing.
WriteOutcome WriteOwnedFile(const std::string& path, const std::string& content, mode_t mode);

// Makes programPath the handler of part 0 files for this user: the MIME package under
// dataHome/mime/packages, zelvo.desktop under dataHome/applications, and, when that entry is
// ours, the default in configHome/mimeapps.list (every other line of that file is kept). The
// MIME and desktop caches are refreshed with update-mime-database and update-desktop-database
// when a file changed and the tool is installed. Failures are not reported: the start goes on.
void RegisterFileType(const std::string& programPath, const XdgFolders& folders);

// One tick of the shortcut timer (tick = 1, 2, 3, …): 1 places the launcher on the desktop,
// 2 the "send to" actions (a Nautilus script and a Dolphin service menu), 3 the applications-menu
// entry. With place SystemWide the service menu and the menu entry are the package's, and only
// the launcher and the Nautilus script (which have no system-wide place) go into the home.
// A folder that cannot be named is skipped. Returns false from tick 4 on: stop the timer.
bool timer_reg_Timer(int tick, const std::string& programPath, const XdgFolders& folders,
                     DesktopFilesPlace place = DesktopFilesPlace::PerUser);

// The desktop folder: the one user-dirs.dirs names under configHome, else home/Desktop; empty
// when the user switched the desktop off or the folder does not exist.
std::string DesktopFolder(const XdgFolders& folders);

}  // namespace zelvo
