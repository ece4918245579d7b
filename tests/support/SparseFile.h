// Files of several GiB that cost no disk space: sparse files with a few marked bytes, and a
// comparison that reads two files in large chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelvo::test {

// Offsets worth marking in a source of length bytes cut into parts of partSize: both sides of
// every part boundary, both sides of 2^31 and 2^32 (where 32-bit arithmetic would break), and
// the first and last bytes. Sorted, each inside the file.
std::vector<std::int64_t> BoundaryOffsets(std::int64_t length, std::int64_t partSize);

// Creates path as a sparse file of length bytes that reads as zeros except for a 16-byte
// marker centred on each offset (cut at the ends of the file). Each marker's bytes depend on
// its offset, so a part copied to the wrong place shows.
void MakeMarkedSparseFile(const std::string& path, std::int64_t length, const std::vector<std::int64_t>& offsets);

// The first offset at which the two files differ, the shorter one's length when one is a prefix
// of the other, or -1 when they are identical. Reads both in chunks of a few MiB.
std::int64_t FirstDifference(const std::string& a, const std::string& b);

}  // namespace zelvo::test
