/*
 * Decides from fstat and fstatfs whether copy_file_range between two open files would clone
 * blocks. Both must be regular files on one device, the destination's file system must be XFS or
 * btrfs, and both offsets must be multiples of that file system's f_bsize.
 */
#include "engine/block_sharing.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace zelvo {

namespace {

// The file systems whose copy_file_range clones aligned extents rather than copying them.
bool clonesOnCopy(const struct statfs& system) {
    return system.f_type == XFS_SUPER_MAGIC || system.f_type == BTRFS_SUPER_MAGIC;
}

}  // namespace

bool CopySharesBlocks(const OpenFile& in, std::int64_t inOffset, const OpenFile& out, std::int64_t outOffset) {
    struct stat inInfo {};
    struct stat outInfo {};
    struct statfs system {};
    if (::fstat(in.fd(), &inInfo) != 0 || ::fstat(out.fd(), &outInfo) != 0 || ::fstatfs(out.fd(), &system) != 0)
        return false;
    if (!S_ISREG(inInfo.st_mode) || !S_ISREG(outInfo.st_mode) || inInfo.st_dev != outInfo.st_dev) return false;
    const auto block = static_cast<std::int64_t>(system.f_bsize);
    // With f_bsize 4096, offsets 8192 and 0 qualify, but 8193 does not; a zero block size never
    // qualifies.
    return clonesOnCopy(system) && block > 0 && inOffset >= 0 && inOffset % block == 0 && outOffset >= 0 &&
           outOffset % block == 0;
}

}  // namespace zelvo
