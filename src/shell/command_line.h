// The work of a start with a path: join a part 0 at once, or offer to split anything else.
#pragma once

#include <functional>
#include <string>

#include "engine/window_services.h"

namespace zelvo {

// The part size of a split started from the command line.
inline constexpr std::int32_t kCommandLinePartSize = 1048576;

// Runs the command line for argument, the path the program was started with, exactly as given
// (blanks kept, case kept). The path is made absolute; when it names no existing entry the stop
// box "Archivo NO existe!" says so and nothing else happens. A path ending in ".0" is joined
// with JoinParts; any other is offered for splitting into 1,048,576-byte parts without a
// checksum, named after the file, in a folder from AskDestinationFolder. Every outcome is told
// in a message box through services. setSplitCancelVisible hides the split panel's Cancel
// button during the split (false) and shows it again afterwards (true).
void RunCommandLine(WindowServices& services, const std::string& argument,
                    const std::function<void(bool)>& setSplitCancelVisible);

}  // namespace zelvo
