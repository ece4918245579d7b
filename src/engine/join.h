// The join engine: rebuilds the original file from a part set.
#pragma once

#include <string>
#include <vector>

#include "engine/outcome.h"
#include "engine/window_services.h"

namespace zelvo {

// Rebuilds the file described by part 0 at request.part0Path (a path ending in ".0" that names
// a regular file; others are refused). Reads rebuildBesideParts at the destination step and checkCrc /
// deleteParts after the copy, through the services. The whole set is checked against part 0's
// header before anything is written; the file is rebuilt under a temporary name in the
// destination folder and takes its final name (replacing an existing file the user agreed to
// replace) only after its length and, when CrcCheckWanted, its CRC-32 passed. A set that records a
// CRC-32 has its parts deleted only after that check passed. On any other outcome the
// disk holds what it held before. The outcome's text is "good" or the text to show the user.
JoinOutcome JoinParts(WindowServices& services, const JoinRequest& request);

// Deletes base + "." + i for i = 0 .. highestPart where it exists; returns the parts that exist
// but could not be deleted, each with the system's reason.
std::vector<FileError> DeleteParts(const std::string& base, int highestPart);

}  // namespace zelvo
