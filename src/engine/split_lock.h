// The advisory locks (flock) that keep two splits from writing one part set at the same time.
// A split holds a lock on its part 0 from the moment it creates it to its end; it locks the
// destination folder only for the short step that checks, clears and creates part 0, so splits
// of other base names into the same folder wait for that step at most.
#pragma once

#include <string>

#include "engine/file_io.h"

namespace zelvo {

// An exclusive lock on a folder, held while the object lives; waits for another holder to let
// go. Holds nothing where the folder cannot be opened (the steps after it then fail with their
// own texts) or its file system keeps no locks.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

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
