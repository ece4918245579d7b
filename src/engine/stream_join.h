// The join into a stream: the original bytes of a part set written to an open descriptor
// (standard output), for a program that reads them as they come.
#pragma once

#include <string>

#include "engine/outcome.h"
#include "engine/window_services.h"

namespace zelvo {

// Writes the original bytes of the set whose part 0 is part0Path to output (left open), which
// outputName names in texts. The set passes the join's whole-set check before a byte is written
// (refused with the join's texts otherwise). When the set records a CRC-32 and checkCrc (read
// through the services as the copy begins) is on, the CRC-32 is taken as the bytes leave; a
// mismatch is refused with the join's CRC text after the last byte, and whoever read the output
// must discard it. A set cut without a checksum gives the join's notice (uncheckedSet) after the
// copy. Progress in the join box, cancelRequested after every chunk. Writing into a pipe whose
// reader has gone raises SIGPIPE, as for any writer.
Outcome JoinToStream(WindowServices& services, const std::string& part0Path, int output,
                     const std::string& outputName);

}  // namespace zelvo
