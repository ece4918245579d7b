// Copies the data of one part between two open files, chunk by chunk along the chunk ladder,
// keeping a running CRC-32 of every byte copied.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/file_io.h"
#include "engine/mapped_range.h"

namespace zelvo {

class PartCopier {
public:
    // kernelCopy lets the kernel do more of the work: copies that need no checksum go through
    // copy_file_range; copies with one read the source through a mapping, checksum it there and
    // write it from there, so the bytes cross user memory once. Where the kernel refuses (pipes,
    // some file systems), the bytes go through the copier's buffer.
    PartCopier(bool withCrc, bool kernelCopy);

    // Called after every ladder chunk with its length; false stops the copy right there.
    using AfterChunk = std::function<bool(std::int64_t chunk)>;

    enum class Outcome { copied, stopped, failed };
    struct Result {
        Outcome outcome;
        FileResult error;  // the failure when failed
    };

    // Copies length bytes from the offset of in to the offset of out. When afterChunk stops the
    // copy, exactly the chunks reported so far are in out.
    Result copy(OpenFile& in, OpenFile& out, std::int64_t length, const AfterChunk& afterChunk);

    // The CRC-32 of all bytes copied so far (0 when withCrc is off).
    std::uint32_t crc() const { return crc_; }

private:
    FileResult fetch(MappedRange& source, OpenFile& in, std::size_t length, const unsigned char*& bytes);
    FileResult copyThrough(MappedRange& source, OpenFile& in, OpenFile& out, std::size_t length);
    FileResult copyInKernel(OpenFile& in, OpenFile& out, std::size_t length);
    Result copyTail(MappedRange& source, OpenFile& in, OpenFile& out, std::int64_t length,
                    const AfterChunk& afterChunk);
    Result finish(const MappedRange& source, OpenFile& in);

    std::vector<unsigned char> buffer_;
    std::uint32_t crc_ = 0;
    std::int64_t offset_ = 0;  // of the next source byte, while the source is mapped
    bool withCrc_;
    bool kernelCopy_;
};

}  // namespace zelvo
