// The split engine: cuts one source file into a part set (see part_format.h).
#pragma once

#include "engine/outcome.h"
#include "engine/window_services.h"

namespace zelvo {

// Cuts request.source into parts of request.partSize bytes in request.destinationFolder, named
// request.baseName + "." + k. Reads chkCrc through the services when the checksum step begins,
// draws progress in picProgress and honours cancelRequested after every chunk. The outcome's
// text is "good" or the text to show the user; on success it carries the number of parts and
// the start and end times. Sources and parts of any length are cut; beyond 2,147,483,647 bytes
// the header's size fields are longer than older readers accept. Refuses, before anything is
// deleted, a part size of 0 or below, a part size that makes 1000 parts or more, a source whose
// name the header cannot hold, and a destination where one of the part names is the source
// itself. After a cancel or a file-system failure the parts written so far stay on disk.
SplitOutcome SplitFiles(WindowServices& services, const SplitRequest& request);

}  // namespace zelvo
