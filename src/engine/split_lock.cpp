#include "engine/split_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/part_format.h"

namespace zelvo {

namespace {

bool locksNotKept(int number) { return number == ENOLCK || number == EOPNOTSUPP; }

}  // namespace

FileResult FolderLock::lock(const std::string& folder) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return LastError(FileError::Action::lock, folder);
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && !locksNotKept(errno)) return LastError(FileError::Action::lock, folder);
    return std::nullopt;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool PartSetBeingWritten(const std::string& base) {
    // Not blocking, so that a pipe at part 0's name cannot hang the check.
    const int fd = ::open(PartPath(base, 0).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void LockForTheSplit(const OpenFile& part0) {
    // Part 0 was created exclusively under the folder's lock, so no other split can hold it; a
    // failure here means locks are not kept on this file system.
    ::flock(part0.fd(), LOCK_EX | LOCK_NB);
}

}  // namespace zelvo
