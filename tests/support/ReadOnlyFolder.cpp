/*
 * Blocks creating files in a folder while the object lives, by mode 0500 for ordinary users and a
 * read-only bind mount for root, undone in the destructor.
 */
#include "support/ReadOnlyFolder.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo::test {

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder_(folder) {
    if (::geteuid() != 0) {
        active_ = ::chmod(folder_.c_str(), 0500) == 0;
        return;
    }
    mounted_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    active_ = mounted_ &&
              ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // mounted_ alone decides the undo: a bind that succeeded is unmounted even when the read-only
    // remount failed.
    if (mounted_)
        ::umount(folder_.c_str());
    else
        ::chmod(folder_.c_str(), 0700);
}

}  // namespace zelvo::test
