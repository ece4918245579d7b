/*
 * Wraps an open folder descriptor and answers questions about its entries and its file system
 * through that descriptor rather than through a path. Folder owns one descriptor, which it closes
 * on destruction, on reassignment and before each new open; a move hands it over and leaves -1
 * behind. FolderLock opens a descriptor of its own for flock. File-system limits come from
 * fstatfs, and /proc/self/mountinfo is read only to recognise FAT served through FUSE. SameFolder
 * falls back to the resolved paths in /proc/self/fd when FUSE inode numbers differ.
 */
#include "engine/folder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "engine/file_io.h"
#include "engine/name_folding.h"

namespace zelvo {

namespace {

constexpr long kFatMagic = 0x4d44;         // MSDOS_SUPER_MAGIC: the kernel's vfat and msdos
constexpr long kFuseMagic = 0x65735546;    // FUSE_SUPER_MAGIC: any FUSE file system

// The type /proc/self/mountinfo gives the mount of device (its "major:minor" field), e.g.
// "fuse.fusefat"; empty when it is not listed.
std::string mountTypeOf(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        // mountinfo lines begin with mount id, parent id and "major:minor"; the file-system type
        // is the first word after the " - " separator, which is searched for because the optional
        // fields before it vary in number.
        fields >> id >> parent >> numbers;
        if (numbers != wanted) continue;
        const auto separator = line.find(" - ");
        if (separator == std::string::npos) return "";
        std::istringstream rest(line.substr(separator + 3));
        std::string type;
        rest >> type;
        return type;
    }
    return "";
}

// The path the kernel gives an open descriptor (links resolved); empty when it gives none.
std::string pathOfDescriptor(int fd) {
    char target[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // One byte is kept back from the buffer; readlink adds no terminator, so the length it returns
    // bounds the string, and failure or 0 gives "".
    const ssize_t length = ::readlink(self.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

bool onFuse(int fd) {
    struct statfs info {};
    return ::fstatfs(fd, &info) == 0 && info.f_type == kFuseMagic;
}

}  // namespace

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

// The source's descriptor becomes -1 so that its destructor does not close the one now owned here.
Folder::Folder(Folder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

FileResult Folder::open(const std::string& path) {
    // Any earlier descriptor is closed first, so reopening a Folder never leaks one.
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    // A trailing "/" lets pathOf join with a plain concatenation, e.g. "/data" with "a.0" gives
    // "/data/a.0".
    if (!path_.empty() && path_.back() != '/') path_ += '/';
    do {
        // Opening is retried while a signal interrupts it; O_DIRECTORY makes a file path fail
        // rather than open.
        fd_ = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return FileError{FileError::Action::openFolder, path.empty() ? "." : path, errno};
    return std::nullopt;
}

FileResult Folder::openSame(const Folder& other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = other.path_;
    // F_DUPFD_CLOEXEC duplicates the open folder itself, not its path, so a later rename of that
    // path does not matter.
    fd_ = ::fcntl(other.fd_, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) return FileError{FileError::Action::openFolder, path_, errno};
    return std::nullopt;
}

std::optional<struct stat> Folder::entry(const std::string& name) const {
    struct stat info {};
    // An empty name is answered with nothing without asking the system.
    if (name.empty() || ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return info;
}

bool Folder::hasRegularFile(const std::string& name) const {
    const auto info = entry(name);
    return info && S_ISREG(info->st_mode);
}

FileResult Folder::remove(const std::string& name) const {
    // Flags 0 removes only non-directories; a directory at name fails with the system's reason.
    if (::unlinkat(fd_, name.c_str(), 0) != 0) return LastError(FileError::Action::remove, pathOf(name));
    return std::nullopt;
}

long Folder::longestName() const {
    const long longest = ::fpathconf(fd_, _PC_NAME_MAX);
    // fpathconf gives -1 on error or when there is no limit; both become 0.
    return longest > 0 ? longest : 0;
}

std::int64_t Folder::largestFile() const {
    struct statfs info {};
    // A folder whose file system cannot be queried is treated as unbounded, so no size is refused
    // on that account.
    if (::fstatfs(fd_, &info) != 0) return std::numeric_limits<std::int64_t>::max();
    if (info.f_type == kFatMagic) return kFatLargestFile;
    struct stat self {};
    // FUSE alone says nothing of the format behind it, so the mount's type is looked up by the
    // folder's device.
    if (info.f_type == kFuseMagic && ::fstat(fd_, &self) == 0 && mountTypeOf(self.st_dev).ends_with(".fusefat"))
        return kFatLargestFile;
    return std::numeric_limits<std::int64_t>::max();
}

bool Folder::canWrite() const {
    // Under the usual probe name, or a unique one beside it when a file already has that name.
    for (const std::string& name : {std::string("hola.bkr"), UniqueName("hola.bkr.")}) {
        // O_EXCL with O_NOFOLLOW never opens an existing file or follows a link, so nothing
        // already present is written or removed.
        const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlinkat(fd_, name.c_str(), 0);
            return true;
        }
        // Only EEXIST moves on to the unique name; any other failure means the folder refuses
        // writes.
        if (errno != EEXIST) return false;
    }
    return false;
}

FileResult FolderLock::lock(int folderFd, const std::string& path) {
    // A descriptor of its own, so that the lock is this object's alone.
    fd_ = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return FileError{FileError::Action::lock, path, errno};
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    // ENOLCK and EOPNOTSUPP count as success with no lock held; any other error is reported.
    if (result != 0 && errno != ENOLCK && errno != EOPNOTSUPP) return FileError{FileError::Action::lock, path, errno};
    return std::nullopt;
}

FileResult FolderLock::lock(const std::string& path) {
    Folder folder;
    // An open failure is reported as a lock failure, keeping the path and errno.
    if (FileResult error = folder.open(path)) return FileError{FileError::Action::lock, error->path, error->number};
    return lock(folder);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool SameFolder(const Folder& a, const Folder& b) {
    struct stat first {}, second {};
    // Different devices, or a folder that cannot be queried, can never be the same folder.
    if (::fstat(a.fd(), &first) != 0 || ::fstat(b.fd(), &second) != 0 || first.st_dev != second.st_dev) return false;
    if (first.st_ino == second.st_ino) return true;
    // Off FUSE, different inode numbers on one device mean different folders.
    if (!onFuse(a.fd())) return false;
    const std::string pathA = pathOfDescriptor(a.fd());
    // An empty resolved path for a gives false, e.g. "/mnt/F/Docs" and "/mnt/f/docs" match once
    // folded.
    return !pathA.empty() && FoldCase(pathA) == FoldCase(pathOfDescriptor(b.fd()));
}

}  // namespace zelvo
