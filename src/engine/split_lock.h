// The advisory locks (flock) that keep two splits from writing one part set at the same time.
// A split holds a lock on its part 0 from the moment it creates it to its end; it locks the
// destination folder only for the short step that checks, clears and creates part 0, so splits
// of other base names into the same folder wait for that step at most.
#pragma once

#include <string>

#include "engine/file_io.h"

namespace zelvo {

// An exclusive lock on a folder, held from lock() while the object lives.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock, waiting for another holder to let go. A folder that cannot be opened or
    // locked comes back with the system's reason; where its file system keeps no locks, nothing
    // is held and nothing is reported.
    FileResult lock(const std::string& folder);

private:
    int fd_ = -1;
};

// Whether a running split holds the lock on part 0 of the set at base. False when nothing that
// can be locked stands there (no file, a link, an unreadable file).
bool PartSetBeingWritten(const std::string& base);

// Locks a split's newly created part 0 until the file is closed. Where the file system keeps
// no locks the split goes on without one.
void LockForTheSplit(const OpenFile& part0);

}  // namespace zelvo
