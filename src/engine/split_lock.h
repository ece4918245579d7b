// The advisory locks (flock) on part 0 that keep a split from writing a set that another split
// writes or that a join, a verification or `info` reads. A split holds an exclusive lock on its
// part 0 from the moment it creates it to its end, and on an older part 0 it clears; readers
// hold a shared one while they read. The destination folder is locked (FolderLock) only for the
// short step that checks, clears and creates part 0.
#pragma once

#include "engine/file_io.h"

namespace zelvo {

enum class SetLock {
    taken,          // the lock is held
    splitWriting,   // a split holds part 0
    beingRead,      // a join, a verification or `info` reads the set
    notKept,        // the file system keeps no locks; the work goes on without
};

// Whether a running split holds the lock on part 0 of the set at base (a path). False when
// nothing that can be locked stands there (no file, a link, an unreadable file).
bool PartSetBeingWritten(const std::string& base);

// A reader's shared lock on part 0, without waiting: taken, splitWriting or notKept.
SetLock LockForReading(const OpenFile& part0);

// A split's exclusive lock on an older part 0 it is about to clear, without waiting: taken,
// splitWriting, beingRead or notKept.
SetLock LockForClearing(const OpenFile& part0);

// Locks a split's newly created part 0 until the file is closed. Where the file system keeps
// no locks the split goes on without one.
void LockForTheSplit(const OpenFile& part0);

}  // namespace zelvo
