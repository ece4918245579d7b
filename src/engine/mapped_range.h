// Reads a byte range of an open file through a read-only mapping, a window of a few MiB at a
// time, so that its checksum is taken without first copying the bytes into user memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/file_io.h"

namespace zelvo {

// A read-only view of [offset, offset + length) of one open file, mapped a window at a time as
// the reading advances. Lives no longer than one copy of that range; the file must stay open.
class MappedRange {
public:
    // A negative offset (a file without one, such as a pipe) makes the range refused from the start.
    MappedRange(const OpenFile& file, std::int64_t offset, std::int64_t length);
    ~MappedRange();
    MappedRange(const MappedRange&) = delete;
    MappedRange& operator=(const MappedRange&) = delete;

    enum class Outcome { done, refused, shortened };

    // Maps length bytes at offset (inside the range), continues crc over them and points bytes
    // at them until the next call. refused: the kernel will not map this file (a pipe, some file
    // systems) and nothing changed; the caller reads the file instead. shortened: the file lost
    // those bytes while mapped (another program truncated it); the SIGBUS this raises is caught.
    Outcome checksum(std::int64_t offset, std::size_t length, std::uint32_t& crc, const unsigned char*& bytes);

    bool refused() const { return refused_; }
    // Whether any of the range was mapped.
    bool used() const { return used_; }

    // False when the file is now shorter than the range. A truncation that ends inside a mapped
    // page reads as zeros there rather than faulting, so this is asked after the last use.
    bool fileStillHoldsRange() const;

private:
    bool cover(std::int64_t offset, std::size_t length);
    void unmap();

    int fd_;
    std::int64_t rangeEnd_;
    unsigned char* window_ = nullptr;
    std::int64_t windowOffset_ = 0;
    std::size_t windowLength_ = 0;
    bool refused_;
    bool used_ = false;
};

}  // namespace zelvo
