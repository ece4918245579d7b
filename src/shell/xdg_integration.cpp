/*
 * Places the program's file-type registration and its shortcuts in the user's XDG data and config
 * folders, which are taken from HOME and the XDG variables. Each file of the program's own goes
 * through WriteOwnedFile, which replaces an existing entry only when it is a regular file holding
 * kOwnershipMarker, and always writes through a temporary file that is renamed into place.
 * RegisterFileType writes the MIME package and the applications entry, runs the cache tools when
 * needed and, only when that entry is ours, edits the user's mimeapps.list while keeping its other
 * lines. timer_reg_Timer places one shortcut per tick, and DesktopFilesPlaceOf tells it which
 * entries an installed package already supplies.
 */
#include "shell/xdg_integration.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "shell/desktop_files.h"

// Passed to posix_spawnp so that the tools run with this process's environment, including its
// PATH.
extern char** environ;

namespace zelvo {

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one both give an empty text, so callers treat them alike.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An XDG variable when it holds an absolute path, else fallback under home (empty without home).
std::string XdgFolder(const char* variable, const std::string& home, const char* underHome) {
    const std::string value = EnvironmentValue(variable);
    // Example: with XDG_DATA_HOME=data (relative) and home /home/u, the value is ignored and
    // /home/u/.local/share is returned.
    if (!value.empty() && value.front() == '/') return value;
    return home.empty() ? std::string() : home + underHome;
}

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    // An empty file yields an empty text, not nothing.
    return content.str();
}

// Writes content into a new temporary file beside path and renames it over path.
bool ReplaceAtomically(const std::string& path, const std::string& content, mode_t mode) {
    const fs::path target(path);
    // Example: for /home/u/.config/mimeapps.list the pattern is
    // /home/u/.config/.mimeapps.list.XXXXXX. Staying in the same folder keeps the rename on one
    // file system, so the target is swapped in one step.
    std::string pattern = target.parent_path() / ('.' + target.filename().string() + ".XXXXXX");
    // mkstemp fills in the X's inside pattern itself, which is why pattern is a mutable string.
    // The file is created with mode 0600 until the fchmod below.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    // The data is flushed, given its final mode and synced before the rename, so the name never
    // points at a short file or a wrongly permissioned one. The && chain stops at the first
    // failing step.
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                         std::fflush(file) == 0 && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // Closed in every case, which also closes fd; a failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    // On any failure the temporary file is removed so no hidden leftovers pile up, and the target
    // is left as it was.
    if (!written || !closed || std::rename(pattern.c_str(), path.c_str()) != 0) {
        unlink(pattern.c_str());
        return false;
    }
    return true;
}

bool MakeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // The is_directory check confirms that a folder really stands at that path afterwards.
    return !error && fs::is_directory(folder, error);
}

// Runs an installed tool with its output thrown away and waits for it; a missing tool is fine.
void RunToolIfInstalled(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    // posix_spawnp takes non-const char pointers; the strings are only read, and they live in
    // command until the call returns.
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return;
    // All three standard streams go to /dev/null; if any redirection cannot be added, nothing is
    // spawned.
    const bool quiet =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
    pid_t child = 0;
    const int spawned =
        quiet ? posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) : -1;
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return;
    int status = 0;
    // Waits only for this child and retries when a signal interrupts the wait; the exit status is
    // not looked at.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Sets our default in mimeapps.list, keeping every other line; a link is followed so that a
// file kept elsewhere (dotfile managers) is edited in place rather than replaced by a copy.
void SetDefaultHandler(const std::string& configHome) {
    fs::path list = fs::path(configHome) / "mimeapps.list";
    std::error_code error;
    std::string before;
    mode_t mode = 0644;
    if (fs::exists(list, error)) {
        // canonical resolves links, so the replacement below lands on the file the link points to
        // and the link itself stays.
        list = fs::canonical(list, error);
        // If the link cannot be resolved or leads to something other than a regular file, the list
        // is left alone.
        if (error || !fs::is_regular_file(list, error)) return;
        const auto content = ReadWholeFile(list.string());
        if (!content) return;  // an unreadable list is never overwritten
        before = *content;
        struct stat info {};
        // Keeps the user's permission bits for the replacement; if stat fails, 0644 is used.
        if (stat(list.c_str(), &info) == 0) mode = info.st_mode & 07777;
    } else if (error || !MakeFolder(list.parent_path())) {
        return;
    }
    const std::string after = WithDefaultHandler(before);
    // Only a real change rewrites the file, so repeated starts leave it untouched.
    if (after != before) ReplaceAtomically(list.string(), after, mode);
}

// Writes an owned file and runs tool on its folder when the file changed or the tool's cache
// is missing. Returns whether the file is ours now.
bool WriteAndRefresh(const fs::path& path, const std::string& content, mode_t mode,
                     const fs::path& cache, const char* tool, const fs::path& toolFolder) {
    const WriteOutcome outcome = WriteOwnedFile(path.string(), content, mode);
    std::error_code error;
    // Example: a MIME package that is Unchanged but whose mime.cache was deleted still runs the
    // tool to rebuild the cache. Foreign and Failed never run it.
    if (outcome == WriteOutcome::Written ||
        (outcome == WriteOutcome::Unchanged && !fs::exists(cache, error))) {
        RunToolIfInstalled({tool, toolFolder.string()});
    }
    return outcome == WriteOutcome::Written || outcome == WriteOutcome::Unchanged;
}

void PlaceDesktopLauncher(const std::string& programPath, const XdgFolders& folders) {
    const std::string desktop = DesktopFolder(folders);
    const auto entry = LauncherEntry(programPath);
    // Nothing is placed when there is no desktop folder (no home, switched off or missing) or no
    // entry.
    if (desktop.empty() || !entry) return;
    WriteOwnedFile((fs::path(desktop) / kDesktopFileName).string(), *entry, 0755);
}

void PlaceSendToActions(const std::string& programPath, const XdgFolders& folders,
                        DesktopFilesPlace place) {
    // Without a data folder nothing is placed, not even the script.
    if (folders.dataHome.empty()) return;
    const fs::path data(folders.dataHome);
    WriteOwnedFile((data / "nautilus" / "scripts" / "Enviar a Zelvo").string(),
                   NautilusScript(programPath), 0755);
    // The script is placed in both modes; only the service menu is left to the package when it is
    // SystemWide.
    if (place == DesktopFilesPlace::SystemWide) return;
    // Plasma runs a service menu from the user's folder only when it is executable.
    if (const auto menu = ServiceMenuEntry(programPath)) {
        WriteOwnedFile((data / "kio" / "servicemenus" / kDesktopFileName).string(), *menu, 0755);
    }
}

void PlaceMenuEntry(const std::string& programPath, const XdgFolders& folders) {
    const auto entry = LauncherEntry(programPath);
    if (folders.dataHome.empty() || !entry) return;
    WriteOwnedFile((fs::path(folders.dataHome) / "applications" / kDesktopFileName).string(),
                   *entry, 0644);
}

}  // namespace

XdgFolders XdgFoldersFromEnvironment() {
    XdgFolders folders;
    const std::string home = EnvironmentValue("HOME");
    // HOME must be absolute too. A relative HOME gives an empty home and then empty fallbacks for
    // both XDG folders.
    folders.home = !home.empty() && home.front() == '/' ? home : std::string();
    folders.dataHome = XdgFolder("XDG_DATA_HOME", folders.home, "/.local/share");
    folders.configHome = XdgFolder("XDG_CONFIG_HOME", folders.home, "/.config");
    return folders;
}

WriteOutcome WriteOwnedFile(const std::string& path, const std::string& content, mode_t mode) {
    struct stat info {};
    // lstat is used rather than stat, so a link at path is not followed and counts as Foreign.
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return WriteOutcome::Foreign;
        const auto existing = ReadWholeFile(path);
        if (!existing) return WriteOutcome::Failed;
        // A regular file without the marker is taken as another program's and left alone.
        if (existing->find(kOwnershipMarker) == std::string::npos) return WriteOutcome::Foreign;
        // Both content and permission bits must match; a changed mode alone causes a rewrite.
        if (*existing == content && (info.st_mode & 07777) == mode) return WriteOutcome::Unchanged;
    } else if (errno != ENOENT || !MakeFolder(fs::path(path).parent_path())) {
        return WriteOutcome::Failed;
    }
    return ReplaceAtomically(path, content, mode) ? WriteOutcome::Written : WriteOutcome::Failed;
}

void RegisterFileType(const std::string& programPath, const XdgFolders& folders) {
    const auto entry = LauncherEntry(programPath);
    if (folders.dataHome.empty() || !entry) return;
    const fs::path data(folders.dataHome);
    WriteAndRefresh(data / "mime" / "packages" / "zelvo.xml", MimePackage(), 0644,
                    data / "mime" / "mime.cache", "update-mime-database", data / "mime");
    // True for Written or Unchanged, so mimeapps.list is not edited when a foreign zelvo.desktop
    // stands in the applications folder.
    const bool entryIsOurs =
        WriteAndRefresh(data / "applications" / kDesktopFileName, *entry, 0644,
                        data / "applications" / "mimeinfo.cache", "update-desktop-database",
                        data / "applications");
    // The default names zelvo.desktop: never make another program's entry of that name it.
    if (entryIsOurs && !folders.configHome.empty()) SetDefaultHandler(folders.configHome);
}

bool timer_reg_Timer(int tick, const std::string& programPath, const XdgFolders& folders,
                     DesktopFilesPlace place) {
    // Example: ticks 1, 2 and 3 return true and tick 4 returns false. Zero or a negative tick also
    // returns false.
    switch (tick) {
    case 1: PlaceDesktopLauncher(programPath, folders); return true;
    case 2: PlaceSendToActions(programPath, folders, place); return true;
    case 3:
        // With SystemWide, tick 3 places nothing but still returns true, so the timer goes on to
        // tick 4.
        if (place == DesktopFilesPlace::PerUser) PlaceMenuEntry(programPath, folders);
        return true;
    default: return false;
    }
}

DesktopFilesPlace DesktopFilesPlaceOf(const std::string& programPath) {
    // Example: /opt/x/bin/prog gives /opt/x/share.
    const fs::path share = fs::path(programPath).parent_path().parent_path() / "share";
    for (const fs::path& file : {share / "mime" / "packages" / "zelvo.xml",
                                 share / "applications" / kDesktopFileName,
                                 share / "kio" / "servicemenus" / kDesktopFileName}) {
        std::error_code error;
        // The first missing file, or an error while checking it, gives PerUser; all three must be
        // present for SystemWide.
        if (!fs::is_regular_file(file, error)) return DesktopFilesPlace::PerUser;
    }
    return DesktopFilesPlace::SystemWide;
}

std::string DesktopFolder(const XdgFolders& folders) {
    if (folders.home.empty()) return {};
    std::string userDirs;
    if (!folders.configHome.empty()) {
        // A missing or unreadable user-dirs.dirs is passed on as an empty text.
        userDirs = ReadWholeFile(folders.configHome + "/user-dirs.dirs").value_or("");
    }
    const auto desktop = DesktopFolderFromUserDirs(userDirs, folders.home);
    std::error_code error;
    // A named folder that does not exist gives an empty text, so no launcher is written into a
    // folder that would have to be created.
    if (!desktop || !fs::is_directory(*desktop, error)) return {};
    return *desktop;
}

}  // namespace zelvo
