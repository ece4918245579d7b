// Whether the kernel's copy between two files can share their blocks instead of copying them.
#pragma once

#include <cstdint>

#include "engine/file_io.h"

namespace zelvo {

// Whether copy_file_range from in at inOffset to out at outOffset lets the file system share
// the blocks (a reflink) instead of copying the bytes: both files on one XFS or btrfs file
// system and both offsets on a block boundary of it. False when either file cannot be examined.
bool CopySharesBlocks(const OpenFile& in, std::int64_t inOffset, const OpenFile& out, std::int64_t outOffset);

}  // namespace zelvo
