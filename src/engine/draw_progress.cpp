/*
 * Caps the percentage at 100 before the window services draw it.
 */
#include "engine/draw_progress.h"

#include <algorithm>

namespace zelvo {

void DrawProgress(WindowServices& services, std::int16_t percentage, ProgressBox box) {
    services.drawProgressBox(std::min<std::int16_t>(percentage, 100), box);
}

}  // namespace zelvo
