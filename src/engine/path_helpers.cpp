/*
 * Implements the path helpers with POSIX calls. Failures come back as false or as a FileError
 * built by LastError from errno, never as exceptions. RemoveSourceAfterSplit chains the others in
 * a required order: it flushes the parts' file system, takes a fresh stat of the source, compares
 * it with the SourceState made by SourceStateOf during the split, and deletes only on a match.
 */
#include "engine/path_helpers.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/file_io.h"

namespace zelvo {

namespace {

// Creates a probe file exclusively and removes it again; false when it could not be created.
bool createAndRemoveProbe(const std::string& probePath) {
    // O_EXCL makes the open fail with EEXIST when the name is taken, so an existing file is never
    // opened or truncated.
    int fd = ::open(probePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probePath.c_str());
    return true;
}

// Like createAndRemoveProbe, under a fresh unique name (the usual probe name is taken).
bool createAndRemoveUniqueProbe(const std::string& folder) {
    std::string pattern = folder + "hola.bkr.XXXXXX";
    // mkostemp rewrites the six X's in place, so pattern then holds the created name for the
    // unlink.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(pattern.c_str());
    return true;
}

}  // namespace

bool FileExists(const std::string& path) { return RegularFileLength(path).has_value(); }

// With no "/" rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string FolderOf(const std::string& path) {
    const auto separator = path.rfind('/');
    return separator == std::string::npos ? "./" : path.substr(0, separator + 1);
}

bool IsPlainFileName(const std::string& name) {
    // Only spaces count as blank here: empty and all-space names are refused, a tab is not.
    if (name.find_first_not_of(' ') == std::string::npos) return false;
    if (name == "." || name == "..") return false;
    // The three-character constructor keeps the NUL in the set; a plain literal would end before
    // it.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && SameFile(first, second);
}

bool CanWriteFolder(const std::string& folder) {
    std::string withSlash = folder;
    // "/tmp" becomes "/tmp/", so the probe is "/tmp/hola.bkr".
    if (withSlash.empty() || withSlash.back() != '/') withSlash += '/';
    if (createAndRemoveProbe(withSlash + "hola.bkr")) return true;
    // A file of the probe's name that is already there is left alone; probe beside it.
    if (errno != EEXIST) return false;
    return createAndRemoveUniqueProbe(withSlash);
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a broken link still counts as an entry.
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

FileResult RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return LastError(FileError::Action::remove, path);
    return std::nullopt;
}

SourceState SourceStateOf(const struct stat& info) {
    SourceState state;
    state.device = static_cast<std::uint64_t>(info.st_dev);
    state.inode = static_cast<std::uint64_t>(info.st_ino);
    state.length = static_cast<std::int64_t>(info.st_size);
    state.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    state.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return state;
}

SourceRemoval RemoveSourceAfterSplit(const std::string& source, const std::string& partsFolder,
                                     const SourceState& splitState) {
    const auto failed = [](FileError::Action action, const std::string& path) {
        return SourceRemoval{SourceRemovalKind::failed, LastError(action, path)};
    };
    int folder = ::open(partsFolder.empty() ? "." : partsFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return failed(FileError::Action::open, partsFolder);
    bool flushed = ::syncfs(folder) == 0;
    // Saved at once, because close may overwrite errno.
    const int flushError = errno;
    ::close(folder);
    if (!flushed) return {SourceRemovalKind::failed, FileError{FileError::Action::write, partsFolder, flushError}};
    // Looked at as late as possible, right before the deletion.
    struct stat now {};
    if (::stat(source.c_str(), &now) != 0)
        return errno == ENOENT ? SourceRemoval{SourceRemovalKind::changed, {}} : failed(FileError::Action::read, source);
    // Any difference in device, inode, length or modification time keeps the source.
    if (!(SourceStateOf(now) == splitState)) return {SourceRemovalKind::changed, {}};
    if (FileResult error = RemoveFile(source)) return {SourceRemovalKind::failed, error};
    return {};
}

}  // namespace zelvo
