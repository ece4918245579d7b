/*
 * Builds a test file system in an image file and mounts it, through the kernel driver first and a
 * FUSE program second. mount() picks the mkfs command and driver pair for each kind, makeImage()
 * creates and formats the image, and mountImage() attaches it; each returns an empty text on
 * success or the reason, which mount() passes up. mounted_ and loopDevice_ record what the
 * destructor must undo.
 */
#include "support/MediaVolume.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace zelvo::test {

namespace {

// 160 << 20 is 160 MiB, the size of every image except XFS; the tmpfs size option below matches
// it.
constexpr std::uintmax_t kImageBytes = 160u << 20;
constexpr std::uintmax_t kXfsImageBytes = 512u << 20;  // the smallest XFS mkfs.xfs still makes

// std::system runs the command through the shell with its output discarded; the result is the raw
// status, so 0 means success.
int shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

bool haveCommand(const std::string& name) { return shell("command -v " + name) == 0; }

std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

// The first line a command prints, without its line end.
std::string firstLine(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return "";
    std::array<char, 256> line{};
    std::string text = std::fgets(line.data(), line.size(), pipe) ? line.data() : "";
    ::pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Whether /proc/filesystems lists type, so the kernel can mount it.
bool kernelHas(const std::string& type) {
    return shell("grep -qw " + inQuotes(type) + " /proc/filesystems") == 0;
}

}  // namespace

std::string MediaName(MediaKind kind) {
    switch (kind) {
    case MediaKind::fat32: return "FAT32";
    case MediaKind::exfat: return "exFAT";
    case MediaKind::ntfs: return "NTFS";
    case MediaKind::ext4Casefold: return "ext4 case-folded";
    case MediaKind::xfs: return "XFS";
    case MediaKind::tmpfs: return "tmpfs";
    }
    return "?";
}

MediaVolume::~MediaVolume() {
    // umount -l detaches lazily when a plain umount fails, for instance while a file on it is
    // still open.
    if (mounted_) shell("umount " + inQuotes(mountPoint_) + " || umount -l " + inQuotes(mountPoint_));
    if (!loopDevice_.empty()) shell("losetup -d " + inQuotes(loopDevice_));
}

std::string MediaVolume::makeImage(const std::string& mkfs) {
    // The program is the command's first word, so "mkfs.vfat -F 32" is checked as mkfs.vfat.
    const std::string program = mkfs.substr(0, mkfs.find(' '));
    if (!haveCommand(program)) return "no " + program + " (see scripts/setup-debian.sh)";
    std::error_code error;
    // The file is created or emptied and then extended with resize_file, so the image is sparse
    // and takes disk space only where mkfs writes.
    std::filesystem::resize_file(image_, 0, error);
    {
        std::FILE* file = std::fopen(image_.c_str(), "wb");
        if (!file) return "cannot make the image";
        std::fclose(file);
    }
    std::filesystem::resize_file(image_, kind_ == MediaKind::xfs ? kXfsImageBytes : kImageBytes, error);
    if (error) return "cannot size the image";
    if (shell(mkfs + " " + inQuotes(image_)) != 0) return program + " failed on " + image_;
    return "";
}

std::string MediaVolume::mountImage(const std::string& kernelType, const std::string& fuseCommand) {
    if (kernelHas(kernelType) &&
        shell("mount -t " + kernelType + " -o loop " + inQuotes(image_) + " " + inQuotes(mountPoint_)) == 0) {
        driver_ = "kernel " + kernelType;
        return "";
    }
    if (fuseCommand.empty()) return "the kernel cannot mount " + kernelType + " here";
    const std::string program = fuseCommand.substr(0, fuseCommand.find(' '));
    if (!haveCommand(program)) return "no kernel " + kernelType + " and no " + program + " (see scripts/setup-debian.sh)";
    if (shell("test -c /dev/fuse") != 0) return "no /dev/fuse on this machine";
    std::string device = image_;
    // exfat-fuse takes only a block device.
    if (program == "mount.exfat-fuse") {
        // losetup -f --show attaches the image to the first free loop device and prints its name,
        // which the destructor later detaches.
        loopDevice_ = firstLine("losetup -f --show " + inQuotes(image_));
        if (loopDevice_.empty()) return "no free loop device";
        device = loopDevice_;
    }
    if (shell(fuseCommand + " " + inQuotes(device) + " " + inQuotes(mountPoint_)) != 0)
        return program + " could not mount the image";
    driver_ = program;
    return "";
}

std::string MediaVolume::mount() {
    if (::geteuid() != 0) return "mounting a file system needs root";
    std::filesystem::create_directory(mountPoint_);
    workFolder_ = mountPoint_;
    std::string whyNot;
    switch (kind_) {
    case MediaKind::fat32:
        whyNot = makeImage("mkfs.vfat -F 32");
        if (whyNot.empty()) whyNot = mountImage("vfat", "fusefat -o rw+");
        break;
    case MediaKind::exfat:
        whyNot = makeImage("mkfs.exfat");
        if (whyNot.empty()) whyNot = mountImage("exfat", "mount.exfat-fuse");
        break;
    case MediaKind::ntfs:
        whyNot = makeImage("mkfs.ntfs -F -Q");
        if (whyNot.empty()) whyNot = mountImage("ntfs3", "ntfs-3g");
        break;
    case MediaKind::ext4Casefold:
        // Case folding needs kernel support, announced by this sysfs file; without it the test
        // gets the reason before any image is made.
        if (shell("test -e /sys/fs/ext4/features/casefold") != 0) return "this kernel's ext4 has no case folding";
        whyNot = makeImage("mkfs.ext4 -q -O casefold");
        if (whyNot.empty()) whyNot = mountImage("ext4", "");
        break;
    case MediaKind::xfs:
        whyNot = makeImage("mkfs.xfs -q -f");
        if (whyNot.empty()) whyNot = mountImage("xfs", "");
        break;
    case MediaKind::tmpfs:
        if (shell("mount -t tmpfs -o size=160m tmpfs " + inQuotes(mountPoint_)) != 0) return "cannot mount a tmpfs";
        driver_ = "kernel tmpfs";
        break;
    }
    if (!whyNot.empty()) return whyNot;
    // Set before the case-folding step so the destructor still unmounts when chattr fails below.
    mounted_ = true;
    if (kind_ == MediaKind::ext4Casefold) {
        workFolder_ = mountPoint_ + "/folded";
        std::filesystem::create_directory(workFolder_);
        // mkfs only enables case folding on the file system; a folder folds names once chattr +F
        // sets its flag, so tests work in this subfolder.
        if (shell("chattr +F " + inQuotes(workFolder_)) != 0) return "chattr +F failed: no case folding";
    }
    return "";
}

}  // namespace zelvo::test
