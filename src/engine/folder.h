// A folder opened once. The engines create, open, rename, delete and flush entries relative to
// its descriptor, so a folder renamed or replaced by a link while they work receives nothing.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/file_error.h"

namespace zelvo {

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at path (links followed, as the user named it; "" is the current folder).
    // A path that names a file fails with ENOTDIR.
    FileResult open(const std::string& path);
    // Opens the folder other has open, under its path: the same folder even when its path now
    // names another.
    FileResult openSame(const Folder& other);

    int fd() const { return fd_; }
    // The folder's path as texts show it, ending in "/" (empty for the current folder).
    const std::string& path() const { return path_; }
    // The path of name in this folder, for texts.
    std::string pathOf(const std::string& name) const { return path_ + name; }

    // The entry at name, links not followed; nothing when there is none.
    std::optional<struct stat> entry(const std::string& name) const;
    bool has(const std::string& name) const { return entry(name).has_value(); }
    // Whether name is a regular file of its own (not a link) in the folder.
    bool hasRegularFile(const std::string& name) const;
    FileResult remove(const std::string& name) const;

    // The longest file name the folder takes, in bytes; 0 when the system does not say.
    long longestName() const;
    // The largest file the folder's file system holds: 4 GiB − 1 on FAT, unbounded elsewhere.
    std::int64_t largestFile() const;

    // Whether the write test passes: a probe file can be created (and is removed again).
    bool canWrite() const;

private:
    int fd_ = -1;
    std::string path_;
};

// An exclusive advisory lock (flock) on a folder, held from lock() while the object lives.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock, waiting for another holder to let go. A folder that cannot be locked comes
    // back with the system's reason; where its file system keeps no locks, nothing is held and
    // nothing is reported.
    FileResult lock(const Folder& folder) { return lock(folder.fd(), folder.path()); }
    // The same for the folder at path, opened for the lock.
    FileResult lock(const std::string& path);
    // The same for the folder open at folderFd, named path in a failure.
    FileResult lock(int folderFd, const std::string& path);

private:
    int fd_ = -1;
};

// The largest file a FAT file system holds.
inline constexpr std::int64_t kFatLargestFile = 4294967295;

// Whether two open folders are one: the same device and inode, or, where inode numbers cannot
// be trusted (FUSE gives one per spelling), the same device and paths that differ at most in
// case once links are resolved.
bool SameFolder(const Folder& a, const Folder& b);

}  // namespace zelvo
