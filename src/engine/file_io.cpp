#include "engine/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/path_helpers.h"

namespace zelvo {

namespace {

std::optional<std::int64_t> regularLength(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

// The process's umask, read without changing it (the calls that set it would race with nothing
// here, but reading it from the kernel needs no restoring).
mode_t currentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

FileError LastError(FileError::Action action, const std::string& path) { return {action, path, errno}; }

FileResult FlushFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError(FileError::Action::write, folder);
    int result = ::fsync(fd);
    FileResult error = result == 0 ? std::nullopt : FileResult(LastError(FileError::Action::write, folder));
    ::close(fd);
    return error;
}

OpenFile::~OpenFile() {
    discardTemporary();
    if (fd_ >= 0) ::close(fd_);
}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), temporaryName_(std::move(other.temporaryName_)),
      unnamed_(other.unnamed_) {
    other.fd_ = -1;
    other.temporaryName_.clear();
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        discardTemporary();
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        temporaryName_ = std::move(other.temporaryName_);
        unnamed_ = other.unnamed_;
        other.fd_ = -1;
        other.temporaryName_.clear();
    }
    return *this;
}

FileResult OpenFile::open(const std::string& path, int flags, FileError::Action action) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    do {
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return LastError(action, path);
    return std::nullopt;
}

FileResult OpenFile::openForReading(const std::string& path) {
    // Opened without blocking, so that a named pipe without a writer where a file was expected
    // cannot hang the program; reads then block as usual (and see the end of such a pipe).
    FileResult error = open(path, O_RDONLY | O_NONBLOCK, FileError::Action::open);
    if (!error) {
        int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0)
            return LastError(FileError::Action::read, path);
    }
    return error;
}

FileResult OpenFile::openSameForReading(const OpenFile& written) {
    if (fd_ >= 0) ::close(fd_);
    path_ = written.path();
    // The kernel's link to an open file reaches it even before it has a name of its own.
    const std::string self = "/proc/self/fd/" + std::to_string(written.fd());
    fd_ = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return LastError(FileError::Action::open, path_);
    return std::nullopt;
}

FileResult OpenFile::openRegularForReading(const std::string& path) {
    if (FileResult error = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW, FileError::Action::open)) {
        // O_NOFOLLOW fails with ELOOP exactly when path is a symbolic link.
        if (error->number == ELOOP) return FileError{FileError::Action::notRegular, path};
        return error;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return LastError(FileError::Action::read, path);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return FileError{FileError::Action::notRegular, path};
    }
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) return LastError(FileError::Action::read, path);
    return std::nullopt;
}

FileResult OpenFile::duplicate(int fd, const std::string& name) {
    if (fd_ >= 0) ::close(fd_);
    path_ = name;
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) return LastError(FileError::Action::open, name);
    return std::nullopt;
}

FileResult OpenFile::createExclusive(const std::string& path, mode_t mode) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    do {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return LastError(FileError::Action::create, path);
    return std::nullopt;
}

FileResult OpenFile::createTemporaryFor(const std::string& finalPath, mode_t mode) {
    if (fd_ >= 0) ::close(fd_);
    const std::string inFolder = FolderOf(finalPath);
    path_ = finalPath;
    fd_ = ::open(inFolder.empty() ? "." : inFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    unnamed_ = fd_ >= 0;
    if (unnamed_) return std::nullopt;
    // Not every file system offers unnamed files (FAT, some network ones): a hidden name that
    // no other file has, removed again unless the work succeeds.
    std::string pattern = inFolder + ".zelvo-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return LastError(FileError::Action::create, finalPath);
    temporaryName_ = pattern;
    if (::fchmod(fd_, mode & ~currentUmask()) != 0) return LastError(FileError::Action::create, finalPath);
    return std::nullopt;
}

FileResult OpenFile::commitTemporary(const std::string& finalPath, bool replace) {
    if (::fsync(fd_) != 0) return LastError(FileError::Action::write, finalPath);
    if (unnamed_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        // Linked in under a hidden name first when it must replace a file: rename is the one
        // step that swaps the old file for the new at once.
        std::string linkName = finalPath;
        if (replace) linkName = FolderOf(finalPath) + ".zelvo-" + std::to_string(::getpid()) + "-" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, linkName.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return LastError(FileError::Action::create, finalPath);
        unnamed_ = false;
        if (!replace) return FlushFolder(FolderOf(finalPath));
        temporaryName_ = linkName;
    }
    if (!replace && ::link(temporaryName_.c_str(), finalPath.c_str()) != 0)
        return LastError(FileError::Action::create, finalPath);
    if (replace && ::rename(temporaryName_.c_str(), finalPath.c_str()) != 0)
        return LastError(FileError::Action::create, finalPath);
    if (!replace) ::unlink(temporaryName_.c_str());
    temporaryName_.clear();
    path_ = finalPath;
    return FlushFolder(FolderOf(finalPath));
}

void OpenFile::discardTemporary() {
    if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
    temporaryName_.clear();
}

FileResult OpenFile::close() {
    if (fd_ < 0) return std::nullopt;
    int result = ::close(fd_);
    int error = errno;
    fd_ = -1;
    // Delayed write errors (a full disk on some file systems) show up only here.
    if (result != 0 && error != EINTR) return FileError{FileError::Action::close, path_, error};
    return std::nullopt;
}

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

std::optional<std::int64_t> RegularFileLength(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return regularLength(info);
}

std::optional<std::int64_t> RegularFileLength(const OpenFile& file) {
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return std::nullopt;
    return regularLength(info);
}

}  // namespace zelvo
