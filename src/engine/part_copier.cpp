#include "engine/part_copier.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "engine/block_sharing.h"
#include "engine/chunk_ladder.h"
#include "engine/crc32.h"

namespace zelvo {

namespace {

// Below this many bytes the rest of a part is all small chunks: it is read in one go and
// written once, while progress and the cancel test still run for every ladder chunk.
constexpr std::int64_t kTailStart = 65536;

std::int64_t offsetOf(const OpenFile& file) { return ::lseek(file.fd(), 0, SEEK_CUR); }

}  // namespace

PartCopier::PartCopier(bool withCrc, bool kernelCopy, SharedBytes shared)
    : buffer_(static_cast<std::size_t>(kLargestChunk)), withCrc_(withCrc), kernelCopy_(kernelCopy), shared_(shared) {}

// Measured on 1 GiB with a warm page cache (docs/PERFORMANCE.md): where blocks are shared the
// kernel's copy costs next to nothing and a read-only pass is all the checksum needs; where the
// bytes are really copied, writing them from the mapping the checksum already read beats the
// kernel's copy plus a second read.
PartCopier::Way PartCopier::chooseWay(const OpenFile& in, const OpenFile& out, bool& shares) const {
    // Without a checksum the way is the kernel's whether it shares blocks or not.
    shares = kernelCopy_ && withCrc_ && CopySharesBlocks(in, offsetOf(in), out, offsetOf(out));
    if (forcedWay_) return *forcedWay_;
    if (!kernelCopy_) return Way::buffer;
    return !withCrc_ || shares ? Way::kernel : Way::mapping;
}

PartCopier::Result PartCopier::copy(OpenFile& in, OpenFile& out, std::int64_t length,
                                    const AfterChunk& afterChunk) {
    bool shares = false;
    way_ = chooseWay(in, out, shares);
    bool leftOut = withCrc_ && way_ == Way::kernel && shares && shared_ == SharedBytes::leftOut;
    if (leftOut) crcCoversAll_ = false;
    checksumming_ = withCrc_ && !leftOut;
    offset_ = checksumming_ && way_ != Way::buffer ? offsetOf(in) : -1;
    MappedRange source(in, offset_, length);
    std::int64_t toGo = length;
    while (toGo >= kTailStart) {
        std::int64_t chunk = ChunkLength(toGo);
        if (FileResult error = copyChunk(source, in, out, static_cast<std::size_t>(chunk)))
            return {Outcome::failed, error};
        toGo -= chunk;
        if (!afterChunk(chunk)) return {Outcome::stopped, std::nullopt};
    }
    if (toGo > 0) return copyTail(source, in, out, toGo, afterChunk);
    return finish(source, in);
}

// One ladder chunk the current way. The kernel's copy of a chunk is preceded by its checksum,
// read where the source's bytes lie; a mapping the kernel refuses sends the chunk through the
// buffer instead.
FileResult PartCopier::copyChunk(MappedRange& source, OpenFile& in, OpenFile& out, std::size_t length) {
    if (way_ != Way::kernel || !kernelCopy_) return copyThrough(source, in, out, length);
    if (checksumming_) {
        const unsigned char* bytes = nullptr;
        switch (source.checksum(offset_, length, crc_, bytes)) {
        case MappedRange::Outcome::done: offset_ += static_cast<std::int64_t>(length); break;
        case MappedRange::Outcome::shortened: return FileError{FileError::Action::shortened, in.path()};
        case MappedRange::Outcome::refused: return copyThrough(source, in, out, length);
        }
    }
    return copyInKernel(in, out, length);
}

// Points bytes at the next length bytes of the source, checksummed when the copy checksums: in
// the mapping while the kernel maps the source, else read into the buffer. The file offset of in
// always moves past them.
FileResult PartCopier::fetch(MappedRange& source, OpenFile& in, std::size_t length, const unsigned char*& bytes) {
    if (!source.refused()) {
        switch (source.checksum(offset_, length, crc_, bytes)) {
        case MappedRange::Outcome::done:
            offset_ += static_cast<std::int64_t>(length);
            if (::lseek(in.fd(), static_cast<off_t>(offset_), SEEK_SET) < 0)
                return LastError(FileError::Action::read, in.path());
            return std::nullopt;
        case MappedRange::Outcome::shortened: return FileError{FileError::Action::shortened, in.path()};
        case MappedRange::Outcome::refused: break;
        }
    }
    bytes = buffer_.data();
    FileResult error = readFully(in, buffer_.data(), length);
    if (!error && checksumming_) crc_ = crc32Update(crc_, buffer_.data(), length);
    return error;
}

FileResult PartCopier::copyThrough(MappedRange& source, OpenFile& in, OpenFile& out, std::size_t length) {
    const unsigned char* bytes = nullptr;
    if (FileResult error = fetch(source, in, length, bytes)) return error;
    return writeFully(out, bytes, length);
}

FileResult PartCopier::copyInKernel(OpenFile& in, OpenFile& out, std::size_t length) {
    while (length > 0) {
        ssize_t copied = ::copy_file_range(in.fd(), nullptr, out.fd(), nullptr, length, 0);
        if (copied > 0) {
            length -= static_cast<std::size_t>(copied);
            continue;
        }
        if (copied < 0 && errno == EINTR) continue;
        if (copied < 0 && (errno == ENOSPC || errno == EDQUOT)) return LastError(FileError::Action::write, out.path());
        // The source ended early, or the kernel cannot copy between these files: the buffer
        // copy finishes the chunk and reports a real read or write failure with its file.
        kernelCopy_ = false;
        if (FileResult error = readFully(in, buffer_.data(), length)) return error;
        return writeFully(out, buffer_.data(), length);
    }
    return std::nullopt;
}

PartCopier::Result PartCopier::copyTail(MappedRange& source, OpenFile& in, OpenFile& out, std::int64_t length,
                                        const AfterChunk& afterChunk) {
    auto size = static_cast<std::size_t>(length);
    const unsigned char* bytes = nullptr;
    if (FileResult error = fetch(source, in, size, bytes)) return {Outcome::failed, error};
    std::int64_t reported = 0;
    while (reported < length) {
        std::int64_t chunk = ChunkLength(length - reported);
        reported += chunk;
        if (!afterChunk(chunk)) {
            if (FileResult error = writeFully(out, bytes, static_cast<std::size_t>(reported)))
                return {Outcome::failed, error};
            return {Outcome::stopped, std::nullopt};
        }
    }
    if (FileResult error = writeFully(out, bytes, size)) return {Outcome::failed, error};
    return finish(source, in);
}

// A source truncated inside a mapped page reads as zeros there instead of failing; its length,
// asked once every mapped byte has been used, tells.
PartCopier::Result PartCopier::finish(const MappedRange& source, OpenFile& in) {
    if (source.used() && !source.fileStillHoldsRange())
        return {Outcome::failed, FileError{FileError::Action::shortened, in.path()}};
    return {Outcome::copied, std::nullopt};
}

}  // namespace zelvo
