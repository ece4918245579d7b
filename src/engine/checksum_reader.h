// A read-only pass over a file's bytes for their CRC-32: the bytes are checksummed where they lie
// in the page cache (a mapping) instead of being copied into user memory first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_io.h"
#include "engine/mapped_range.h"

namespace zelvo {

// Reads one file from an offset to its end, a piece at a time, continuing a CRC-32 over it:
// through a mapping a window of a few MiB at a time, or through a buffer where the kernel will
// not map the file (a pipe, some file systems).
class ChecksumReader {
public:
    // Opens path and places the pass at offset; it ends at the length the file has now (at the
    // end of the data, for what cannot be mapped).
    FileResult open(const std::string& path, std::int64_t offset);
    // The same for the regular file name in folder (never through a link).
    FileResult open(const Folder& folder, const std::string& name, std::int64_t offset);
    // Opens the file written is writing, from its start (the file may have no name yet).
    FileResult openWritten(const OpenFile& written);

    // Continues crc over the next bytes, at most maxLength (>= 1) of them, and sets got to their
    // number: below maxLength only at the end, 0 once there. Another program shortening the
    // file under the mapping gives the shortened failure.
    FileResult next(std::size_t maxLength, std::uint32_t& crc, std::size_t& got);

    // Closes the file. A file shortened inside a mapped page (read as zeros there) is reported
    // here, as shortened.
    FileResult close();

private:
    FileResult start(std::int64_t offset);

    OpenFile file_;
    std::unique_ptr<MappedRange> range_;
    std::vector<unsigned char> buffer_;  // only once the mapping is refused
    std::int64_t offset_ = 0;
    std::int64_t end_ = 0;
};

// Continues crc over every byte of the file written is writing, in one read-only pass with at
// most a few MiB of it in memory at a time. The failure, with the file's path, when it cannot be
// read.
FileResult ChecksumFile(const OpenFile& written, std::uint32_t& crc);

}  // namespace zelvo
