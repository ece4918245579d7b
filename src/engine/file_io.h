// Low-level file I/O of the engines: one read helper, one write helper, checked opening and
// closing. Every call returns an empty text on success or the Spanish text to show the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelvo {

// An open file descriptor with its path; closed on destruction when not closed explicitly
// (error paths), so that every exit closes what was opened.
class OpenFile {
public:
    OpenFile() = default;
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }

    // Opens path for reading.
    std::string openForReading(const std::string& path);
    // Creates path empty for writing. A link (symbolic or hard) or a pipe already there is
    // removed first, so nothing is written through it; a plain file is truncated.
    std::string createForWriting(const std::string& path);
    // Opens an existing path for writing without truncating it.
    std::string openForPatching(const std::string& path);

    // Closes the file and reports a failed close (never retried). Nothing to do when not open.
    std::string close();

private:
    std::string open(const std::string& path, int flags, const std::string& failureText);

    int fd_ = -1;
    std::string path_;
};

// Reads up to length bytes at the file's offset, retrying on EINTR; got is below length only
// when the file ended.
std::string readUpTo(OpenFile& file, void* buffer, std::size_t length, std::size_t& got);

// Reads exactly length bytes at the file's offset, retrying on EINTR; a file that ends first is
// an error ("se acorto").
std::string readFully(OpenFile& file, void* buffer, std::size_t length);

// Writes all length bytes at the file's offset, looping over short writes; ENOSPC, EDQUOT and a
// write that takes no byte become the disk-full text.
std::string writeFully(OpenFile& file, const void* buffer, std::size_t length);

// Writes all length bytes at offset without moving the file's offset.
std::string writeFullyAt(OpenFile& file, const void* buffer, std::size_t length, std::int64_t offset);

// The length of the file, or -1 when it cannot be read.
std::int64_t FileLength(const std::string& path);

// The texts of the failures above, for callers that detect them themselves.
std::string readFailedText(const std::string& path);
std::string shortenedText(const std::string& path);
std::string diskFullText(const std::string& path);

}  // namespace zelvo
