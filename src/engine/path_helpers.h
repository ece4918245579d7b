// Path helpers shared by the engines, the choosers and the terminal program. None of them shows a
// message or lets a failure escape. "/" is the only separator: on Linux "\\" is an ordinary
// character of a file name.
#pragma once

#include <sys/stat.h>

#include <string>

#include "engine/file_error.h"
#include "engine/outcome.h"

namespace zelvo {

// True when path names a regular file whose length can be read; false on any failure
// (no such file, a folder, an empty or malformed path).
bool FileExists(const std::string& path);

// The text after the last "/"; the whole path when it holds none, empty when it ends with one.
std::string FileNameOf(const std::string& path);

// The text up to and including the last "/" ("/data/file.txt" gives "/data/"); "./", the
// current folder, when the path holds none.
std::string FolderOf(const std::string& path);

// Whether name can name a file inside a chosen folder and nothing else: not blank, not "." or
// "..", and without "/", "\\" (which readers of part sets take as a folder separator) or NUL.
// Base names typed for a split and the names part headers record follow this one rule.
bool IsPlainFileName(const std::string& name);

// Whether two stat results, or the entries at two paths (links followed), are one file: the
// same device and inode. False when a path cannot be looked at.
bool SameFile(const struct stat& a, const struct stat& b);
bool SameFile(const std::string& a, const std::string& b);

// The write test of a folder: creates a probe file there ("hola.bkr", or a unique name beside
// it when that one already exists), closes and deletes it. Never truncates or deletes a file
// it did not create. True when the probe could be created.
bool CanWriteFolder(const std::string& folder);

// True when anything at all stands at path (a file, a folder, a link even when broken, a pipe).
bool EntryExists(const std::string& path);

// Deletes the named file; the failure with the system's reason.
FileResult RemoveFile(const std::string& path);

// What a split read: the identity and state of the file stat gave info for.
SourceState SourceStateOf(const struct stat& info);

// removed; changed: the source is another file, or was written to, or is gone, and is kept (the
// parts do not hold it); failed: the flush or the deletion failed, and the source is kept.
enum class SourceRemovalKind { removed, changed, failed };

struct SourceRemoval {
    SourceRemovalKind kind = SourceRemovalKind::removed;
    FileResult error;  // why, when failed: the system's reason with the file or folder concerned
};

// Deletes a split's source once the parts in partsFolder are safely on disk (their file system
// is flushed first), so that a power cut cannot take both, and only while source still names
// the file the split read, unchanged (same device and inode, length and modification time as in
// splitState).
SourceRemoval RemoveSourceAfterSplit(const std::string& source, const std::string& partsFolder,
                                     const SourceState& splitState);

}  // namespace zelvo
