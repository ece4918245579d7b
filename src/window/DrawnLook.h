// The window's drawn look: the gradient, the raised frames of tiles and drawn buttons, the
// press animation and the pause it uses. Everything paints onto persistent surfaces.
#pragma once

#include <cstdint>

#include <QColor>
#include <QFont>
#include <QImage>

#include "window/PictureBox.h"

namespace zelvo {

// A colour as a 32-bit value: red in the lowest byte, then green, then blue.
constexpr std::int32_t rgb(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

// The colour a 32-bit value stands for; -1 (all bits set) is drawn as white.
QColor colourOf(std::int32_t value);

// Arial (or its metric twin) at a size in pixels, so the layout does not depend on the DPI.
QFont arialPixels(int pixels, bool bold);

// Paints 64 horizontal bands over the whole surface, from colStart at the top towards colEnd
// at the bottom (the last band is one step short of colEnd).
void FadeBox(QImage& surface, std::int32_t colStart, std::int32_t colEnd);

// Draws the raised frame with its offset shadow on ctl; colorArriba and colorAbajo are the
// colours behind the control above its top-right and below its bottom-left corners.
void dibuja(PictureBox& ctl, std::int32_t colorArriba, std::int32_t colorAbajo);

// First half of the press animation: light-blue border, repaint, 200 ms pause.
void push_ini(PictureBox& qcaja);
// Second half: the raised border again, shown at the next repaint.
void push_Fin(PictureBox& qcaja);
// The whole animation: light-blue border, repaint, 170 ms pause, raised border.
void pushbutton(PictureBox& qcaja);

// Waits ms milliseconds on a monotonic clock while the window keeps handling events;
// returns at once for 0 or less.
void Pause(double ms);

// Draws a one-pixel horizontal or vertical line from (x1, y1) up to, not including, (x2, y2);
// fractional ends are rounded and the part outside the surface is left out.
void drawLine(QImage& surface, double x1, double y1, double x2, double y2, std::int32_t colour);

}  // namespace zelvo
