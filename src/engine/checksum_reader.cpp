/*
 * Opens a file by path, by folder and name, or as the file being written, and then start fixes the
 * pass's range and builds a MappedRange over it. Each next call checksums the next piece through
 * the mapping. When the mapping refuses, it seeks to offset_ and reads into buffer_ from there.
 * close reports a file shortened under a mapping that was used. ChecksumFile drives one reader
 * over a written file in 4 MiB pieces until next gives 0 bytes.
 */
#include "engine/checksum_reader.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/crc32.h"

namespace zelvo {

namespace {

// A whole-file pass takes the mapping's window in one piece.
constexpr std::size_t kFilePiece = 4 << 20;

}  // namespace

FileResult ChecksumReader::open(const std::string& path, std::int64_t offset) {
    if (FileResult error = file_.openForReading(path)) return error;
    return start(offset);
}

FileResult ChecksumReader::open(const Folder& folder, const std::string& name, std::int64_t offset) {
    if (FileResult error = file_.openRegularForReading(folder, name)) return error;
    return start(offset);
}

FileResult ChecksumReader::openWritten(const OpenFile& written) {
    if (FileResult error = file_.openSameForReading(written)) return error;
    return start(0);
}

FileResult ChecksumReader::start(std::int64_t offset) {
    const std::string& path = file_.path();
    struct stat info {};
    // A file opens at offset 0; a pipe, which cannot seek, can only be read from there.
    if (::fstat(file_.fd(), &info) != 0 || (offset != 0 && ::lseek(file_.fd(), static_cast<off_t>(offset), SEEK_SET) < 0))
        return LastError(FileError::Action::read, path);
    offset_ = offset;
    // An offset past the end gives an empty range: offset 100 on a 40-byte file makes end_ 100 and
    // the length 0.
    end_ = std::max<std::int64_t>(offset, static_cast<std::int64_t>(info.st_size));
    // Only a regular file gives the range a real file offset; any other kind gets -1.
    range_ = std::make_unique<MappedRange>(file_, S_ISREG(info.st_mode) ? offset : -1, end_ - offset);
    return std::nullopt;
}

FileResult ChecksumReader::next(std::size_t maxLength, std::uint32_t& crc, std::size_t& got) {
    got = 0;
    if (!range_->refused()) {
        // The piece is clamped to what remains: with maxLength 4 MiB and 1 MiB left, length is 1
        // MiB.
        auto length = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(maxLength), end_ - offset_));
        if (length == 0) return std::nullopt;
        const unsigned char* bytes = nullptr;
        switch (range_->checksum(offset_, length, crc, bytes)) {
        case MappedRange::Outcome::done:
            // offset_ moves only on success, so a later refusal resumes exactly after the last
            // checksummed byte.
            offset_ += static_cast<std::int64_t>(length);
            got = length;
            return std::nullopt;
        case MappedRange::Outcome::shortened: return FileError{FileError::Action::shortened, file_.path()};
        case MappedRange::Outcome::refused:
            // The reading goes on through the buffer from the first byte not yet checksummed.
            if (::lseek(file_.fd(), static_cast<off_t>(offset_), SEEK_SET) < 0)
                return LastError(FileError::Action::read, file_.path());
            break;
        }
    }
    // The buffer only grows, so a smaller maxLength later reuses it without reallocating.
    if (buffer_.size() < maxLength) buffer_.resize(maxLength);
    if (FileResult error = readUpTo(file_, buffer_.data(), maxLength, got)) return error;
    crc = crc32Update(crc, buffer_.data(), got);
    return std::nullopt;
}

FileResult ChecksumReader::close() {
    // This is checked before the range is destroyed; an unused mapping cannot have read zeros, so
    // it never counts.
    bool shortened = range_ && range_->used() && !range_->fileStillHoldsRange();
    range_.reset();
    FileResult error = file_.close();
    // The file is closed either way, and a shortened file outranks any close failure.
    if (shortened) return FileError{FileError::Action::shortened, file_.path()};
    return error;
}

FileResult ChecksumFile(const OpenFile& written, std::uint32_t& crc) {
    ChecksumReader reader;
    if (FileResult error = reader.openWritten(written)) return error;
    std::size_t got = 0;
    // crc is continued, never reset here; the loop ends on the first next that gives 0 bytes.
    do {
        if (FileResult error = reader.next(kFilePiece, crc, got)) return error;
    } while (got > 0);
    return reader.close();
}

}  // namespace zelvo
