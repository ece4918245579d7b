// Path helpers shared by the engines and the choosers. None of them shows a message or lets a
// failure escape; both "/" and "\" count as separators where said.
#pragma once

#include <sys/stat.h>

#include <string>

#include "engine/outcome.h"

namespace zelvo {

// True when path names a regular file whose length can be read; false on any failure
// (no such file, a folder, an empty or malformed path).
bool FileExists(const std::string& path);

// The text after the last "/" or "\". Empty when the path ends with a separator and also when
// it holds no separator at all (a bare name gives an empty text).
std::string FileNameOf(const std::string& path);

// The text up to and including the last "/" or "\" ("/data/file.txt" gives "/data/").
// Empty when the path holds no separator.
std::string FolderOf(const std::string& path);

// The write test of a folder: creates a probe file there ("hola.bkr", or a unique name beside
// it when that one already exists), closes and deletes it. Never truncates or deletes a file
// it did not create. True when the probe could be created.
bool CanWriteFolder(const std::string& folder);

// Deletes the named file; true on success, false on any failure.
bool RemoveFile(const std::string& path);

// What a split read: the identity and state of the file stat gave info for.
SourceState SourceStateOf(const struct stat& info);

enum class SourceRemoval { removed, changed, failed };

// Deletes a split's source once the parts in partsFolder are safely on disk (their file system
// is flushed first), so that a power cut cannot take both, and only while source still names
// the file the split read, unchanged (same device and inode, length, modification and change
// times as in splitState). changed: it is another file, or was written to, or is gone, and is kept (the
// parts do not hold it); failed: the flush or the deletion failed, and the source is kept.
SourceRemoval RemoveSourceAfterSplit(const std::string& source, const std::string& partsFolder,
                                     const SourceState& splitState);

}  // namespace zelvo
