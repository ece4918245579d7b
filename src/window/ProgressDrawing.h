// How a percentage looks in a progress box.
#pragma once

#include <cstdint>

#include "window/PictureBox.h"

namespace zelvo {

// Clears the box to black, draws the bar from the left edge to percentage x 2.71 pixels as 256
// strips from yellow (top) to red (bottom) on a 256-unit vertical scale, and prints the
// percentage followed by "%" at 3 pixels from the left, white up to 4 and black from 5.
// Repaints the box at once and handles no events. Expects a percentage already capped at 100.
void drawProgress(PictureBox& box, std::int16_t percentage);

}  // namespace zelvo
