// One copy of the desktop program per user at a time, and a second launch handed to it: a lock
// file in the user's runtime folder, and beside it a local socket on which the running copy
// takes a second launch's file.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace zelvo {

// What the running copy answered a second launch.
enum class Handed {
    opened,    // the running window took the file (or came to the front)
    busy,      // it is in the middle of something and said so
    closing,   // it is ending (the About window): the lock is free in a moment
    noAnswer,  // no running copy listened or answered in time
};

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // Takes the lock without waiting. False when another running copy holds it. A lock left by
    // a copy that died (kill -9, a crash) is recognised by its process id and taken over.
    bool tryAcquire();
    // Waits up to timeoutMs for the lock (a copy that is closing gives it up); true once held.
    bool acquireWithin(int timeoutMs);

    // Gives the lock up, so that a new copy can start; the lock file and the socket go.
    void release();

    // With the lock held: listens on the socket and gives every launch handed over to take
    // (the absolute path, or an empty text for a launch without one). Only processes of this
    // user are heard. False when the socket cannot be made (the program works on without it).
    bool listen(std::function<Handed(const std::string& path)> take);

    // From a second launch: hands path (absolute, or empty) to the running copy and waits for
    // its answer.
    static Handed handOver(const std::string& path);

    // The lock file: zelvo.lock in $XDG_RUNTIME_DIR, or zelvo-<uid>.lock in the temporary
    // folder when that variable is unset or not a folder. The socket lies beside it, named
    // zelvo.socket (zelvo-<uid>.socket).
    static QString lockFilePath();
    static QString socketPath();

private:
    void serve(class QLocalSocket* peer);

    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<Handed(const std::string&)> take_;
};

}  // namespace zelvo
