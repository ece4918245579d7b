// The split of a stream: a pipe, a device, any input whose bytes are known only as they are
// read. It writes the very part set that a file holding those bytes gives (see part_format.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/outcome.h"
#include "engine/window_services.h"

namespace zelvo {

struct StreamSplitRequest {
    int input = -1;                 // read from its current offset to its end; left open
    std::string inputName;          // how texts name the input (a path, or standard input)
    std::string sourceName;         // the file name part 0's header records
    std::string destinationFolder;  // with or without a final "/"
    std::string baseName;           // the parts are baseName.0, baseName.1, ...
    std::int64_t partSize = 0;
};

struct StreamSplitOutcome : SplitOutcome {
    std::int64_t bytesRead = 0;  // what the input gave, also when too many parts stopped it
};

// Reads request.input to its end and writes in request.destinationFolder the set a file named
// request.sourceName holding those bytes gives: the same header (name, length, part size, the
// CRC-32 when storeCrc, read through the services as the reading begins), the same parts, the
// same refusals with the same texts. Part 0 opens with the header, whose length is known only at
// the end, so its data wait in a temporary file in the destination and part 0 is written last;
// parts 1 to n are written as the bytes arrive. A block device is measured first (its refusals
// then come before anything is read) and shows a percentage; other inputs report the bytes read
// with a total of 0. Nothing is cleared or written in the destination until the input proves
// longer than one part; from then on the split holds the set's lock, and an older set is cleared
// as the file split clears it. All or nothing: a refusal, a cancel (cancelRequested, also set by
// a signal that interrupts a waiting read), a read or write failure or 1000 × partSize bytes
// read leave no part of this run; a good outcome comes only once every part is written and
// flushed to disk. Parts get the input's permission bits (less the umask).
StreamSplitOutcome SplitStream(WindowServices& services, const StreamSplitRequest& request);

// The length of the block device open on fd; -1 when fd is no block device or it cannot be told.
std::int64_t BlockDeviceLength(int fd);

}  // namespace zelvo
