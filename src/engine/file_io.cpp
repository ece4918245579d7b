#include "engine/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo {

namespace {

// Entries that an output must replace rather than open: links of either kind, pipes, sockets.
bool isReplacedNotTruncated(const struct stat& entry) {
    return S_ISLNK(entry.st_mode) || S_ISFIFO(entry.st_mode) || S_ISSOCK(entry.st_mode) ||
           (S_ISREG(entry.st_mode) && entry.st_nlink > 1);
}

}  // namespace

FileError LastError(FileError::Action action, const std::string& path) { return {action, path, errno}; }

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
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

FileResult OpenFile::createForWriting(const std::string& path) {
    // A link or a pipe at path is replaced by a new file, never written through: truncating a
    // hard link, or following a symbolic link, would damage a file outside the chosen folder,
    // and opening a named pipe would wait for ever.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && isReplacedNotTruncated(existing) && ::unlink(path.c_str()) != 0)
        return LastError(FileError::Action::replace, path);
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, FileError::Action::create);
}

FileResult OpenFile::openForPatching(const std::string& path) {
    return open(path, O_WRONLY | O_NOFOLLOW, FileError::Action::open);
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

std::int64_t FileLength(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace zelvo
