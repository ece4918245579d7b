// Copies the data of one part between two open files, chunk by chunk along the chunk ladder,
// keeping a running CRC-32 of every byte copied.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/file_io.h"

namespace zelvo {

// floor(done / total * 100) for the progress display, computed in double precision and kept
// within 0 to 100 (a total of 0 or below counts as done), so that no size field can overflow
// the display's 16-bit percentage.
std::int16_t PercentageDone(std::int64_t done, std::int64_t total);

class PartCopier {
public:
    // kernelCopy lets copies that need no checksum go through copy_file_range.
    PartCopier(bool withCrc, bool kernelCopy);

    // Called after every ladder chunk with its length; false stops the copy right there.
    using AfterChunk = std::function<bool(std::int64_t chunk)>;

    enum class Outcome { copied, stopped, failed };
    struct Result {
        Outcome outcome;
        std::string error;  // the failure's text when failed
    };

    // Copies length bytes from the offset of in to the offset of out. When afterChunk stops the
    // copy, exactly the chunks reported so far are in out.
    Result copy(OpenFile& in, OpenFile& out, std::int64_t length, const AfterChunk& afterChunk);

    // The CRC-32 of all bytes copied so far (0 when withCrc is off).
    std::uint32_t crc() const { return crc_; }

private:
    std::string copyThroughBuffer(OpenFile& in, OpenFile& out, std::size_t length);
    std::string copyInKernel(OpenFile& in, OpenFile& out, std::size_t length);
    Result copyTail(OpenFile& in, OpenFile& out, std::int64_t length, const AfterChunk& afterChunk);

    std::vector<unsigned char> buffer_;
    std::uint32_t crc_ = 0;
    bool withCrc_;
    bool kernelCopy_;
};

}  // namespace zelvo
