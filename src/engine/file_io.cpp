/*
 * Wraps POSIX descriptors in OpenFile so that each open, read, write and close reports failure as
 * a FileError carrying errno, and the destructor closes what is still open. Reading opens use
 * O_NONBLOCK only for the open and clear it afterwards; the regular-file variants add O_NOFOLLOW
 * and an fstat check. A result is written through createTemporaryIn, which prefers an unnamed
 * O_TMPFILE file and falls back to a hidden random name, then commitTemporary, which fsyncs, links
 * or renames into the final name and fsyncs the folder. The folder lock taken while creating lets
 * RemoveStaleTemporaries tell leftovers of killed runs from live files by their flock.
 */
#include "engine/file_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/path_helpers.h"

namespace zelvo {

namespace {

// Only regular files have a length here; the size of a folder or device is not reported.
std::optional<std::int64_t> regularLength(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

// Attempts at a free random name; when all collide, the last openat's EEXIST is what the caller
// sees.
constexpr int kNameTries = 100;
constexpr std::size_t kRandomLength = 6;
// 62 characters; the terminating null makes sizeof 63, hence the distribution's upper bound of
// sizeof - 2.
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// O_NOFOLLOW fails with ELOOP exactly when the name is a symbolic link: not a file to read.
FileError notFollowed(FileError error) {
    if (error.number == ELOOP) return FileError{FileError::Action::notRegular, error.path};
    return error;
}

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Must be called right after the failing call, before anything else can change errno.
FileError LastError(FileError::Action action, const std::string& path) { return {action, path, errno}; }

// Removes an uncommitted named temporary while the folder descriptor unlinkat needs is still open,
// then closes the file; an unnamed temporary vanishes with that close.
OpenFile::~OpenFile() {
    discardTemporary();
    closeFolder();
    if (fd_ >= 0) ::close(fd_);
}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), folderFd_(other.folderFd_),
      finalName_(std::move(other.finalName_)), temporaryName_(std::move(other.temporaryName_)),
      unnamed_(other.unnamed_) {
    other.fd_ = -1;
    other.folderFd_ = -1;
    other.temporaryName_.clear();
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        discardTemporary();
        closeFolder();
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        folderFd_ = other.folderFd_;
        finalName_ = std::move(other.finalName_);
        temporaryName_ = std::move(other.temporaryName_);
        unnamed_ = other.unnamed_;
        other.fd_ = -1;
        other.folderFd_ = -1;
        other.temporaryName_.clear();
    }
    return *this;
}

void OpenFile::closeFolder() {
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
}

// Any descriptor already held is closed first; path_ is set even when the open fails, so the error
// and later texts name it.
FileResult OpenFile::open(const std::string& path, int flags, FileError::Action action) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    do {
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return LastError(action, path);
    return std::nullopt;
}

// path_ is left alone here; the public callers set it first so that the error names the full path.
FileResult OpenFile::openAt(int folder, const std::string& name, int flags, FileError::Action action, mode_t mode) {
    if (fd_ >= 0) ::close(fd_);
    do {
        fd_ = ::openat(folder, name.c_str(), flags | O_CLOEXEC, mode);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return LastError(action, path_);
    return std::nullopt;
}

FileResult OpenFile::openForReading(const std::string& path) {
    // Opened without blocking, so that a named pipe without a writer where a file was expected
    // cannot hang the program; reads then block as usual (and see the end of such a pipe).
    FileResult error = open(path, O_RDONLY | O_NONBLOCK, FileError::Action::open);
    // Only a successful open needs blocking reads restored; a failed fcntl reports as a read
    // failure.
    if (!error) {
        int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0)
            return LastError(FileError::Action::read, path);
    }
    return error;
}

// The new descriptor has its own offset, so reading through it does not move written's write
// position.
FileResult OpenFile::openSameForReading(const OpenFile& written) {
    if (fd_ >= 0) ::close(fd_);
    path_ = written.path();
    // The kernel's link to an open file reaches it even before it has a name of its own.
    const std::string self = "/proc/self/fd/" + std::to_string(written.fd());
    fd_ = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return LastError(FileError::Action::open, path_);
    return std::nullopt;
}

// O_NONBLOCK keeps a FIFO from blocking the open; checkRegular then refuses anything but a regular
// file and restores blocking reads.
FileResult OpenFile::openRegularForReading(const std::string& path) {
    FileResult error = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW, FileError::Action::open);
    return error ? notFollowed(*error) : checkRegular();
}

// Resolved relative to folder's descriptor, so the name is looked up in that folder even if its
// path changes meanwhile.
FileResult OpenFile::openRegularForReading(const Folder& folder, const std::string& name) {
    path_ = folder.pathOf(name);
    FileResult error = openAt(folder.fd(), name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW, FileError::Action::open);
    return error ? notFollowed(*error) : checkRegular();
}

// The check is made on the opened descriptor, not on the name, so the file tested is the one that
// will be read. A non-regular file is closed here and reported without errno.
FileResult OpenFile::checkRegular() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return LastError(FileError::Action::read, path_);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return FileError{FileError::Action::notRegular, path_};
    }
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) return LastError(FileError::Action::read, path_);
    return std::nullopt;
}

// F_DUPFD_CLOEXEC gives a new descriptor with close-on-exec set; closing it later leaves fd open.
FileResult OpenFile::duplicate(int fd, const std::string& name) {
    if (fd_ >= 0) ::close(fd_);
    path_ = name;
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) return LastError(FileError::Action::open, name);
    return std::nullopt;
}

// O_EXCL with O_NOFOLLOW fails on any existing entry, a dangling link included, so nothing already
// there is overwritten or followed.
FileResult OpenFile::createExclusive(const std::string& path, mode_t mode) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    do {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return LastError(FileError::Action::create, path);
    return std::nullopt;
}

FileResult OpenFile::createExclusive(const Folder& folder, const std::string& name, mode_t mode) {
    path_ = folder.pathOf(name);
    return openAt(folder.fd(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, FileError::Action::create, mode);
}

FileResult OpenFile::createTemporaryIn(const Folder& folder, const std::string& finalName, mode_t mode) {
    discardTemporary();
    closeFolder();
    if (fd_ >= 0) ::close(fd_);
    path_ = folder.pathOf(finalName);
    finalName_ = finalName;
    // A private copy of the folder descriptor, kept until commit so that linking and renaming
    // happen in this same folder.
    folderFd_ = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
    if (folderFd_ < 0) return LastError(FileError::Action::create, path_);
    // Held until this function returns; the stale sweep and the new file's own flock both happen
    // under it, so a sweep in another run never meets a fresh temporary before it is locked.
    FolderLock lock;
    if (FileResult error = lock.lock(folder)) return error;
    RemoveStaleTemporaries(folder);
    // On file systems without O_TMPFILE this fails and the named fallback below runs.
    fd_ = ::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    unnamed_ = fd_ >= 0;
    // The file stays locked while it lives, so that no other run takes it for one a killed run
    // left; it is created and locked under the folder's lock, under which the stale are sought.
    if (unnamed_) {
        ::flock(fd_, LOCK_EX | LOCK_NB);
        return std::nullopt;
    }
    // EEXIST means a name collision and tries another name; any other error stops at once.
    for (int tries = 0; tries < kNameTries && fd_ < 0; ++tries) {
        const std::string name = UniqueName(kTemporaryPrefix);
        fd_ = ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) temporaryName_ = name;
        else if (errno != EEXIST) break;
    }
    if (fd_ < 0) return LastError(FileError::Action::create, path_);
    ::flock(fd_, LOCK_EX | LOCK_NB);
    return std::nullopt;
}

// Gives an unnamed file a hidden random name through its /proc link so that renameIntoPlace can
// move it; AT_SYMLINK_FOLLOW makes linkat link the file itself, not the /proc symlink.
FileResult OpenFile::linkUnderHiddenName() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::string name = UniqueName(kTemporaryPrefix);
        if (::linkat(AT_FDCWD, self.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryName_ = name;
            unnamed_ = false;
            return std::nullopt;
        }
        if (errno != EEXIST) break;
    }
    return LastError(FileError::Action::create, path_);
}

// With replace the rename overwrites in one step. Without it, RENAME_NOREPLACE makes the kernel
// refuse an existing target; EINVAL or ENOSYS means that flag is unsupported and the locked check
// below runs instead.
FileResult OpenFile::renameIntoPlace(bool replace) {
    const char* from = temporaryName_.c_str();
    const char* to = finalName_.c_str();
    if (replace) {
        if (::renameat(folderFd_, from, folderFd_, to) != 0) return LastError(FileError::Action::create, path_);
        return std::nullopt;
    }
    if (::renameat2(folderFd_, from, folderFd_, to, RENAME_NOREPLACE) == 0) return std::nullopt;
    if (errno != EINVAL && errno != ENOSYS) return LastError(FileError::Action::create, path_);
    // The file system cannot refuse to replace within the rename (FUSE drivers without it): the
    // name is checked free under the folder's lock, which every run of the program takes to
    // create in the folder.
    FolderLock lock;
    if (FileResult error = lock.lock(folderFd_, path_)) return error;
    struct stat existing {};
    // The entry is looked at without following links, so a dangling link at the name also counts
    // as taken.
    if (::fstatat(folderFd_, to, &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return FileError{FileError::Action::create, path_, EEXIST};
    if (::renameat(folderFd_, from, folderFd_, to) != 0) return LastError(FileError::Action::create, path_);
    return std::nullopt;
}

// The data fsync comes before any name appears, so the final name never points at unflushed data.
// An unnamed file without replace is linked straight under the final name, and linkat fails with
// EEXIST when something stands there.
FileResult OpenFile::commitTemporary(bool replace) {
    if (::fsync(fd_) != 0) return LastError(FileError::Action::write, path_);
    if (unnamed_ && !replace) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), folderFd_, finalName_.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return LastError(FileError::Action::create, path_);
        unnamed_ = false;
    } else {
        // An unnamed file that must replace another gets a hidden name first: rename is the one
        // step that swaps the old file for the new at once.
        if (unnamed_)
            if (FileResult error = linkUnderHiddenName()) return error;
        if (FileResult error = renameIntoPlace(replace)) return error;
        temporaryName_.clear();
    }
    // A file system that cannot fsync a folder answers EINVAL, which counts as flushed; the folder
    // descriptor is released either way.
    const bool flushed = ::fsync(folderFd_) == 0 || errno == EINVAL;
    closeFolder();
    if (!flushed) return LastError(FileError::Action::write, path_);
    return std::nullopt;
}

void OpenFile::discardTemporary() {
    if (!temporaryName_.empty() && folderFd_ >= 0) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
    temporaryName_.clear();
}

// fd_ is reset even when close fails, since a failed close is never retried; EINTR counts as
// success.
FileResult OpenFile::close() {
    if (fd_ < 0) return std::nullopt;
    int result = ::close(fd_);
    int error = errno;
    fd_ = -1;
    // Delayed write errors (a full disk on some file systems) show up only here.
    if (result != 0 && error != EINTR) return FileError{FileError::Action::close, path_, error};
    return std::nullopt;
}

// Partial reads are summed; an error after some bytes returns the error while got keeps the bytes
// already read.
FileResult readUpTo(OpenFile& file, void* buffer, std::size_t length, std::size_t& got) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    got = 0;
    while (got < length) {
        ssize_t n = ::read(file.fd(), bytes + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastError(FileError::Action::read, file.path());
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

FileResult readFully(OpenFile& file, void* buffer, std::size_t length) {
    std::size_t got = 0;
    if (FileResult error = readUpTo(file, buffer, length, got)) return error;
    if (got < length) return FileError{FileError::Action::shortened, file.path()};
    return std::nullopt;
}

// A write that takes no byte would loop forever, so it is reported as ENOSPC.
FileResult writeFully(OpenFile& file, const void* buffer, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (length > 0) {
        ssize_t put = ::write(file.fd(), bytes, length);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return LastError(FileError::Action::write, file.path());
        if (put == 0) return FileError{FileError::Action::write, file.path(), ENOSPC};
        bytes += put;
        length -= static_cast<std::size_t>(put);
    }
    return std::nullopt;
}

// pwrite leaves the descriptor offset alone, so bytes can be rewritten here without disturbing
// later writeFully calls on the same file.
FileResult writeFullyAt(OpenFile& file, const void* buffer, std::size_t length, std::int64_t offset) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (length > 0) {
        ssize_t put = ::pwrite(file.fd(), bytes, length, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return LastError(FileError::Action::write, file.path());
        if (put == 0) return FileError{FileError::Action::write, file.path(), ENOSPC};
        bytes += put;
        offset += put;
        length -= static_cast<std::size_t>(put);
    }
    return std::nullopt;
}

// EINVAL, from a file system that cannot sync folders, is not a failure.
FileResult FlushFolder(const std::string& folder) {
    Folder opened;
    if (FileResult error = opened.open(folder)) return error;
    if (::fsync(opened.fd()) != 0 && errno != EINVAL) return LastError(FileError::Action::write, folder);
    return std::nullopt;
}

std::string UniqueName(const std::string& prefix) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kNameCharacters - 2);
    std::string name = prefix;
    for (std::size_t i = 0; i < kRandomLength; ++i) name += kNameCharacters[pick(generator)];
    return name;
}

// Exactly prefix plus six letters or digits, as UniqueName makes them; ".zelvo-abc" or
// ".zelvo-abcdefg" does not match.
bool IsTemporaryName(const std::string& name) {
    const std::string prefix = kTemporaryPrefix;
    return name.size() == prefix.size() + kRandomLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), isNameCharacter);
}

void RemoveStaleTemporaries(const Folder& folder) {
    const int listed = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0) ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryName(name)) continue;
        // O_NOFOLLOW and O_NONBLOCK so that a link or FIFO bearing the temporary name neither
        // leads elsewhere nor hangs the sweep; the S_ISREG test then skips it.
        const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        // A lock taken at once means that no running process holds the file; where the file
        // system keeps no locks nothing can be told, and nothing is removed.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder.fd(), name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(entries);
}

// Follows links, unlike the opening functions; an empty path gives nothing without calling stat.
std::optional<std::int64_t> RegularFileLength(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return regularLength(info);
}

// Looks at the open descriptor, so a file renamed or replaced under its name still reports its own
// length.
std::optional<std::int64_t> RegularFileLength(const OpenFile& file) {
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return std::nullopt;
    return regularLength(info);
}

}  // namespace zelvo
