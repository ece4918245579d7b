// The join engine: rebuilds the original file from a part set.
#pragma once

#include <string>
#include <vector>

#include "engine/outcome.h"
#include "engine/part_set.h"
#include "engine/window_services.h"

namespace zelvo {

// Rebuilds the file described by part 0 at request.part0Path (a path ending in ".0" that names
// a regular file; others are refused). The parts' folder and the destination are opened once and
// every entry is reached through them; part 0 is held with a shared lock throughout, so no
// split rewrites the set meanwhile. A rebuilt name that is a part's (also one differing only in
// case), too long for the destination, or a file larger than its file system holds (FAT32) is
// refused before anything is asked or written. Reads rebuildBesideParts at the destination step and checkCrc /
// deleteParts after the copy, through the services. The whole set is checked against part 0's
// header before anything is written; the file is rebuilt under a temporary name in the
// destination folder and takes its final name (replacing an existing file the user agreed to
// replace) only after its length and, when CrcCheckWanted, its CRC-32 passed. A set that records a
// CRC-32 has its parts deleted only after that check passed. On any other outcome the
// disk holds what it held before. The outcome's text is "good" or the text to show the user.
JoinOutcome JoinParts(WindowServices& services, const JoinRequest& request);

// Deletes parts 0 .. highestPart of set where they exist; returns the parts that exist but could
// not be deleted, each with the system's reason.
std::vector<FileError> DeleteParts(const SetForReading& set, int highestPart);

}  // namespace zelvo
