// Low-level file I/O of the engines: one read helper, one write helper, checked opening and
// closing. Every call returns nothing on success or the failure as a FileError, errno kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/file_error.h"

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
    FileResult openForReading(const std::string& path);
    // Creates path empty for writing. A link (symbolic or hard) or a pipe already there is
    // removed first, so nothing is written through it; a plain file is truncated.
    FileResult createForWriting(const std::string& path);
    // Opens an existing path for writing without truncating it.
    FileResult openForPatching(const std::string& path);

    // Closes the file and reports a failed close (never retried). Nothing to do when not open.
    FileResult close();

private:
    FileResult open(const std::string& path, int flags, FileError::Action action);

    int fd_ = -1;
    std::string path_;
};

// Reads up to length bytes at the file's offset, retrying on EINTR; got is below length only
// when the file ended.
FileResult readUpTo(OpenFile& file, void* buffer, std::size_t length, std::size_t& got);

// Reads exactly length bytes at the file's offset, retrying on EINTR; a file that ends first is
// an error (shortened).
FileResult readFully(OpenFile& file, void* buffer, std::size_t length);

// Writes all length bytes at the file's offset, looping over short writes; ENOSPC, EDQUOT and a
// write that takes no byte are reported as ENOSPC.
FileResult writeFully(OpenFile& file, const void* buffer, std::size_t length);

// Writes all length bytes at offset without moving the file's offset.
FileResult writeFullyAt(OpenFile& file, const void* buffer, std::size_t length, std::int64_t offset);

// The length of the file, or -1 when it cannot be read.
std::int64_t FileLength(const std::string& path);

// The failure of an action on path with the current errno, for callers that detect it themselves.
FileError LastError(FileError::Action action, const std::string& path);

}  // namespace zelvo
