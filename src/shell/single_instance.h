// One copy of the desktop program per user at a time.
#pragma once

#include <QLockFile>
#include <QString>

namespace zelvo {

class SingleInstance {
public:
    SingleInstance();

    // Takes the lock without waiting. False when another running copy holds it. A lock left by
    // a copy that died (kill -9, a crash) is recognised by its process id and taken over.
    bool tryAcquire();

    // Gives the lock up, so that a new copy can start; the lock file goes.
    void release();

    // The lock file: zelvo.lock in $XDG_RUNTIME_DIR, or zelvo-<uid>.lock in the temporary
    // folder when that variable is unset or not a folder.
    static QString lockFilePath();

private:
    QLockFile lock_;
};

}  // namespace zelvo
