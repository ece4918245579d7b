// Low-level file I/O of the engines: one read helper, one write helper, checked opening and
// closing. Every call returns nothing on success or the failure as a FileError, errno kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

#include "engine/file_error.h"
#include "engine/folder.h"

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
    // openRegularForReading for the entry name of folder.
    FileResult openRegularForReading(const Folder& folder, const std::string& name);
    // Takes a duplicate of the open descriptor fd (standard input or output, say), which name
    // names in texts; fd itself stays open and untouched.
    FileResult duplicate(int fd, const std::string& name);
    // Creates path as a new file with the permission bits mode (less the umask); fails with
    // EEXIST when anything, a link included, already stands there.
    FileResult createExclusive(const std::string& path, mode_t mode);
    // createExclusive for the entry name of folder.
    FileResult createExclusive(const Folder& folder, const std::string& name, mode_t mode);
    // Creates an unnamed file in folder (O_TMPFILE), or where the file system cannot (FAT,
    // exFAT, NTFS through FUSE, some network file systems), a new hidden file of the program's
    // own temporary name there; mode as for createExclusive, the file locked (flock) for as long
    // as it is open. Temporary files that killed runs left in folder go first (see
    // RemoveStaleTemporaries). Failures while writing it name finalName, the file the user knows.
    FileResult createTemporaryIn(const Folder& folder, const std::string& finalName, mode_t mode);
    // Gives the temporary file its final name: only when nothing stands there, or, when replace
    // is set, renamed over what stands there. Flushes the file's data first and the folder
    // afterwards, so that a power cut never leaves a short file under the final name. Where the
    // file system cannot refuse to replace in the rename itself, the name is checked to be free
    // under the folder's lock.
    FileResult commitTemporary(bool replace);
    // Removes a temporary file that was never committed (an unnamed one goes with its close).
    void discardTemporary();

    // Closes the file and reports a failed close (never retried). Nothing to do when not open.
    FileResult close();

private:
    FileResult open(const std::string& path, int flags, FileError::Action action);
    FileResult openAt(int folder, const std::string& name, int flags, FileError::Action action, mode_t mode = 0644);
    FileResult checkRegular();
    FileResult linkUnderHiddenName();
    FileResult renameIntoPlace(bool replace);
    void closeFolder();

    int fd_ = -1;
    std::string path_;
    int folderFd_ = -1;          // the temporary file's folder, until the file is committed or gone
    std::string finalName_;      // the name the temporary file is to take in that folder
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

// Flushes the entries of the folder at path to disk (after a rename or a link in it).
FileResult FlushFolder(const std::string& folder);

// prefix followed by six random letters and digits.
std::string UniqueName(const std::string& prefix);

// The prefix of the program's temporary files: ".zelvo-" and six letters and digits.
inline constexpr const char* kTemporaryPrefix = ".zelvo-";
bool IsTemporaryName(const std::string& name);

// Removes from folder the temporary files that runs killed before they ended left behind: only
// regular files of the program's temporary name that no running process holds locked. Call it
// holding the folder's lock, under which temporary files are created and locked.
void RemoveStaleTemporaries(const Folder& folder);

// The failure of an action on path with the current errno, for callers that detect it themselves.
FileError LastError(FileError::Action action, const std::string& path);


}  // namespace zelvo
