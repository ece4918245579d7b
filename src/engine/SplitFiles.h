// The split engine: cuts one source file into a part set (see part_format.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/window_services.h"

namespace zelvo {

// Cuts inputFilename into parts of newFileSizeBytes bytes in the folder destino (with or
// without a final "/"), named partBaseName + "." + k. Reads chkCrc through the services when
// the checksum step begins, draws progress in picProgress and honours cancelRequested after
// every chunk. Returns "good" or the text to show the user; sets partCount, splitStartTime and
// splitEndTime. Refuses, before anything is deleted, a part size of 0 or below, a source over
// 2,147,483,647 bytes, a source whose name the header cannot hold, and a destination where one
// of the part names is the source itself. After a cancel or a file-system failure the parts
// written so far stay on disk.
std::string SplitFiles(WindowServices& services, const std::string& inputFilename,
                       const std::int32_t& newFileSizeBytes, const std::string& destino);

}  // namespace zelvo
