#include "shell/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace zelvo {

SingleInstance::SingleInstance() : lock_(lockFilePath()) {
    // A copy may run for hours; without this, its lock would count as stale after 30 s and a
    // second copy would take it over. A dead owner is still detected by its process id.
    lock_.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire() {
    return lock_.isLocked() || lock_.tryLock(0);
}

void SingleInstance::release() { lock_.unlock(); }

QString SingleInstance::lockFilePath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(QStringLiteral("zelvo.lock"));
    }
    // The temporary folder is shared by every user: the name carries ours.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zelvo-%1.lock").arg(getuid()));
}

}  // namespace zelvo
