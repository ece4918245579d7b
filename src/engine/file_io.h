// Low-level file I/O of the engines: one read helper, one write helper, checked opening and
// closing. Every call returns nothing on success or the failure as a FileError, errno kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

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
    // Opens the file written has open, for reading, whether or not it has a name yet; the
    // failures name written's path.
    FileResult openSameForReading(const OpenFile& written);
    // Opens path for reading only when it is a regular file itself: a symbolic link, a folder,
    // a device or a pipe at path is refused (EINVAL for a kind that is not a file, ELOOP for a
    // link), so that an input never leads the program to another file or hangs it.
    FileResult openRegularForReading(const std::string& path);
    // Takes a duplicate of the open descriptor fd (standard input or output, say), which name
    // names in texts; fd itself stays open and untouched.
    FileResult duplicate(int fd, const std::string& name);
    // Creates path as a new file with the permission bits mode (less the umask); fails with
    // EEXIST when anything, a link included, already stands there.
    FileResult createExclusive(const std::string& path, mode_t mode);
    // Creates an unnamed file in finalPath's folder (O_TMPFILE), or where the file system cannot,
    // a new hidden file of a unique name there; mode as for createExclusive. Failures while
    // writing it name finalPath, the file the user knows.
    FileResult createTemporaryFor(const std::string& finalPath, mode_t mode);
    // Gives the temporary file its final name: linked in when nothing stands at finalPath, or
    // renamed over what stands there when replace is set. Flushes the file's data first and the
    // folder afterwards, so that a power cut never leaves a short file under the final name.
    FileResult commitTemporary(const std::string& finalPath, bool replace);
    // Removes a temporary file that was never committed (an unnamed one goes with its close).
    void discardTemporary();

    // Closes the file and reports a failed close (never retried). Nothing to do when not open.
    FileResult close();

private:
    FileResult open(const std::string& path, int flags, FileError::Action action);

    int fd_ = -1;
    std::string path_;
    std::string temporaryName_;  // the hidden name of a named temporary file, until committed
    bool unnamed_ = false;       // an O_TMPFILE file, not yet linked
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

// The length of a regular file, named by path (links followed) or open; nothing when it is not
// a regular file or cannot be looked at.
std::optional<std::int64_t> RegularFileLength(const std::string& path);
std::optional<std::int64_t> RegularFileLength(const OpenFile& file);

// The failure of an action on path with the current errno, for callers that detect it themselves.
FileError LastError(FileError::Action action, const std::string& path);

// Flushes folder's entries to disk (after a rename or a link in it).
FileResult FlushFolder(const std::string& folder);

}  // namespace zelvo
