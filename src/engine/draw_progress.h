#pragma once

#include <cstdint>

#include "engine/window_services.h"

namespace zelvo {

// The one progress display of the program: draws percentage into box, a value above 100 as
// 100; 0 and below draw no bar, only the text. Handles no events.
void DrawProgress(WindowServices& services, std::int16_t percentage, ProgressBox box);

}  // namespace zelvo
