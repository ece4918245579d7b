// The terminal program's streams: the split of standard input, a device or a pipe, and the join
// into standard output.
#pragma once

#include <string>

#include "shell/cli/command_line.h"

namespace zelvo::cli {

// Whether the split reads a stream: "-" (standard input), or a named file that is neither a
// regular file nor a folder (a block or character device, a named pipe, a /proc file).
bool splitsAStream(const std::string& file);

// Splits what request.file gives as a stream, into baseName.0 ... in --dest or the current
// folder. Standard input needs -n; --parts is for regular files; --delete-source has nothing to
// delete. The exit code as for runSplit; 128 + the signal for
// SIGINT and SIGTERM, which leave nothing behind.
int runStreamSplit(const SplitArguments& request, const std::string& baseName);

// Writes the original bytes of the set at part0 (a path with a folder) to standard output. A
// terminal there is refused; --dest and --delete-parts cannot be used with it. The exit code as
// for runJoin; a CRC-32 mismatch found after the bytes left gives its text on standard error and
// 1. A reader that closes the pipe ends the program by SIGPIPE, quietly.
int runJoinToOutput(const JoinArguments& request, const std::string& part0);

}  // namespace zelvo::cli
