// The split engine: cuts one source file into a part set (see part_format.h).
#pragma once

#include "engine/outcome.h"
#include "engine/window_services.h"

namespace zelvo {

// Cuts request.source into parts of request.partSize bytes in request.destinationFolder, named
// request.baseName + "." + k. Reads storeCrc through the services when the checksum step begins,
// draws progress in the split box and honours cancelRequested after every chunk. The outcome's
// text is "good" or the text to show the user; on success it carries the number of parts, the
// start and end times, the source's state when the split began, and whether the CRC-32 taken
// is one the header's field cannot record. Sources and parts of any length are cut; beyond
// 2,147,483,647 bytes the header's size fields are longer than older readers accept. Refuses,
// before anything is deleted or written, a part size of 0 or below, a part size that makes 1000
// parts or more, a source whose name the header cannot hold, a destination where one of the
// part names is the source itself, part names longer than the destination allows, a set another
// split is writing, and any entry at one of the new part names that is not part of an older set
// of that base (see ClearOlderParts). Parts are created new, never through a link, with the
// source's permission bits (less the umask). After a cancel or a file-system failure the parts
// written so far stay on disk.
SplitOutcome SplitFile(WindowServices& services, const SplitRequest& request);

// The name part 0's header records for source: its own file name (after its last "/", blanks
// trimmed), with "_" for every "\", which readers would take as a folder separator.
std::string HeaderNameOf(const std::string& source);

}  // namespace zelvo
