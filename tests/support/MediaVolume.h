// A file system of a given kind, made in a sparse image and mounted for the life of the object:
// through the kernel's driver where it has one, else through FUSE (fusefat, exfat-fuse,
// ntfs-3g), as part sets meet them on sticks and cards. Needs root; mount() says why not
// otherwise, for the test to skip with that reason.
#pragma once

#include <string>

#include "support/TempDir.h"

namespace zelvo::test {

enum class MediaKind { fat32, exfat, ntfs, ext4Casefold, xfs, tmpfs };

// The name a test shows for kind ("FAT32", "exFAT", ...).
std::string MediaName(MediaKind kind);

class MediaVolume {
public:
    explicit MediaVolume(MediaKind kind) : kind_(kind) {}
    ~MediaVolume();
    MediaVolume(const MediaVolume&) = delete;
    MediaVolume& operator=(const MediaVolume&) = delete;

    // Makes and mounts the file system; empty when mounted, else why not.
    std::string mount();

    // The folder to work in: the mount point, or on case-folded ext4 a folder with case folding.
    std::string folder() const { return workFolder_; }
    // A path in that folder.
    std::string file(const std::string& name) const { return workFolder_ + "/" + name; }
    // How it is mounted ("kernel" or the FUSE program's name), for messages.
    const std::string& driver() const { return driver_; }

private:
    std::string makeImage(const std::string& mkfs);
    std::string mountImage(const std::string& kernelType, const std::string& fuseCommand);

    MediaKind kind_;
    TempDir dir_;
    std::string mountPoint_ = dir_.file("mnt");
    std::string image_ = dir_.file("media.img");
    std::string workFolder_;
    std::string loopDevice_;
    std::string driver_;
    bool mounted_ = false;
};

}  // namespace zelvo::test
