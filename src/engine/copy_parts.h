// The join's copy loop: writes the rebuilt file from part 0's data and parts 1 to n.
#pragma once

#include <cstdint>
#include <string>

#include "engine/file_io.h"
#include "engine/outcome.h"
#include "engine/part_set.h"
#include "engine/window_services.h"

namespace zelvo {

// Copies part 0's data (from set.part0, after its header), then parts 1..n of set, into rebuilt
// (an open file, left open), with progress in the join box (percentage of the header's size),
// the medium prompts for a vanished part and cancelRequested polled after every chunk. Parts are
// read only when they are regular files of their own (no links). Each part is copied for exactly
// the data length the header gives it, and its length is checked on the descriptor it is read
// from, before and after: a part of another length, or one that changed while it was read, is
// refused (the wrong-length text, or one that says it changed). Good when all was written,
// cancelled when the user cancelled, failed with a clear text for a file-system failure. When crc32 is given it
// receives the CRC-32 of all bytes written, taken while copying; where the copy shared blocks
// with the parts instead, it is read from the rebuilt file after the copy, and only when
// CrcCheckWanted (asked then, when the check begins).
Outcome CopyParts(WindowServices& services, SetForReading& set, int n, OpenFile& rebuilt,
                  std::uint32_t* crc32 = nullptr);

// Whether a join compares the rebuilt file's CRC-32 with the one part 0 records: when checkCrc
// asks for it, and whenever deleteParts is on, since a damaged set must never cost its parts.
// One rule for every front end.
bool CrcCheckWanted(WindowServices& services);

}  // namespace zelvo
