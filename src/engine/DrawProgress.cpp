/*
 * Caps the percentage at 100 in place, then asks the services to draw it.
 */
#include "engine/DrawProgress.h"

namespace zelvo {

void DrawProgress(WindowServices& services, std::int16_t& percentage, ProgressBox box) {
    if (percentage > 100) percentage = 100;
    services.drawProgressBox(percentage, box);
}

}  // namespace zelvo
