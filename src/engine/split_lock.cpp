#include "engine/split_lock.h"

#include "engine/part_format.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zelvo {

namespace {

bool lockAtOnce(int fd, int kind) {
    int result = 0;
    do {
        result = ::flock(fd, kind | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

bool PartSetBeingWritten(const std::string& base) {
    OpenFile part0;
    if (part0.openRegularForReading(PartPath(base, 0))) return false;
    return LockForReading(part0) == SetLock::splitWriting;
}

SetLock LockForReading(const OpenFile& part0) {
    if (lockAtOnce(part0.fd(), LOCK_SH)) return SetLock::taken;
    return errno == EWOULDBLOCK ? SetLock::splitWriting : SetLock::notKept;
}

SetLock LockForClearing(const OpenFile& part0) {
    if (lockAtOnce(part0.fd(), LOCK_EX)) return SetLock::taken;
    if (errno != EWOULDBLOCK) return SetLock::notKept;
    // Held: a shared lock beside it means readers; none, another split.
    const int probe = ::open(("/proc/self/fd/" + std::to_string(part0.fd())).c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) return SetLock::splitWriting;
    const bool readers = lockAtOnce(probe, LOCK_SH);
    ::close(probe);
    return readers ? SetLock::beingRead : SetLock::splitWriting;
}

void LockForTheSplit(const OpenFile& part0) {
    // Part 0 was created exclusively under the folder's lock, so no other split can hold it; a
    // failure here means locks are not kept on this file system.
    ::flock(part0.fd(), LOCK_EX | LOCK_NB);
}

}  // namespace zelvo
