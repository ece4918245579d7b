// Copies the data of one part between two open files, chunk by chunk along the chunk ladder,
// keeping a running CRC-32 of every byte copied.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_io.h"
#include "engine/mapped_range.h"

namespace zelvo {

class PartCopier {
public:
    // How a copy moves its bytes. The chunks, their progress steps and the bytes written are the
    // same whichever way is taken; only the system calls underneath differ.
    enum class Way {
        buffer,   // read into the copier's buffer, checksummed there and written from there
        mapping,  // checksummed in a read-only mapping of the source and written from it
        kernel,   // copy_file_range; a checksum is read from the source's mapping, chunk by chunk
    };

    // Whether bytes the kernel moves by sharing blocks are checksummed while copying, or left to
    // the caller, which reads them afterwards only when it needs their checksum at all.
    enum class SharedBytes { checksummed, leftOut };

    // kernelCopy lets the kernel do more of the work, and each copy then takes the way that
    // measured fastest for it: with no checksum, copy_file_range; with one, copy_file_range and
    // a read-only checksum pass where the file system shares the blocks (see
    // CopySharesBlocks), else the mapping, so that the bytes cross user memory once. Without
    // kernelCopy every copy goes through the buffer, as do copies the kernel refuses (pipes,
    // some file systems).
    PartCopier(bool withCrc, bool kernelCopy, SharedBytes shared = SharedBytes::checksummed);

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

    // Makes every later copy take way instead of choosing one; for measuring the ways side by side.
    void useWay(Way way) { forcedWay_ = way; }

    // The way the last copy started with (a refusal by the kernel moves it to the buffer).
    Way lastWay() const { return way_; }

    // The CRC-32 of all bytes copied so far (0 when withCrc is off). It covers every byte only
    // while crcCoversAll() is true.
    std::uint32_t crc() const { return crc_; }

    // False once a copy left the checksum of shared blocks out (SharedBytes::leftOut).
    bool crcCoversAll() const { return crcCoversAll_; }

private:
    Way chooseWay(const OpenFile& in, const OpenFile& out, bool& shares) const;
    FileResult copyChunk(MappedRange& source, OpenFile& in, OpenFile& out, std::size_t length);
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
    SharedBytes shared_;
    std::optional<Way> forcedWay_;
    Way way_ = Way::buffer;
    bool checksumming_ = false;  // whether the current copy checksums its bytes
    bool crcCoversAll_ = true;
};

}  // namespace zelvo
