// The destination chooser of splits and joins.
#pragma once

#include <string>

#include "engine/window_services.h"

namespace zelvo {

// Asks for a destination folder with the folder browser until the user picks one that
// CanWriteFolder accepts, or gives up. A folder that cannot be written to brings the question
// whether to cancel: No opens the browser again, Yes (or a box closed any other way) gives up.
// Returns the folder as the browser gave it, or an empty text when the browser was cancelled or
// the user gave up.
std::string AskDestinationFolder(WindowServices& services);

}  // namespace zelvo
