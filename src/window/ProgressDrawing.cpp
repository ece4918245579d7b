#include "window/ProgressDrawing.h"

#include <cmath>

#include <QPainter>
#include <QVariant>

namespace zelvo {

namespace {

// What the box's surface last got from drawProgress: the percentage, and the surface's cache
// key right after, which any later drawing on it or resizing of it changes.
constexpr const char* kDrawnPercentage = "zelvoDrawnPercentage";
constexpr const char* kDrawnSurface = "zelvoDrawnSurface";

bool showsAlready(PictureBox& box, std::int16_t percentage) {
    const QVariant drawn = box.property(kDrawnPercentage);
    return drawn.isValid() && drawn.toInt() == percentage &&
           box.property(kDrawnSurface).toLongLong() == box.surface().cacheKey();
}

}  // namespace

void drawProgress(PictureBox& box, std::int16_t percentage) {
    // The engines report every chunk, hundreds per percent; drawing the same picture again would
    // cost a repaint each time and change nothing on screen.
    if (showsAlready(box, percentage)) return;
    box.clearSurface();
    QImage& surface = box.surface();
    const int innerHeight = surface.height();
    QPainter painter(&surface);
    if (percentage > 0) {
        const int barEnd = static_cast<int>(std::lround(percentage * 2.71));
        // Strip i sits at i/256 of the height; strips sharing a pixel row: the last one shows.
        for (int i = 0; i < 256; ++i) {
            const int row = i * innerHeight / 256;
            painter.fillRect(QRect(0, row, barEnd, 1), QColor(255, 255 - i, 0));
        }
    }
    painter.setPen(percentage >= 5 ? Qt::black : Qt::white);
    painter.setFont(box.font());
    const int top = static_cast<int>(std::lround(innerHeight / 256.0));
    painter.drawText(QPoint(3, top + painter.fontMetrics().ascent()),
                     QString::number(percentage) + "%");
    painter.end();
    box.setProperty(kDrawnPercentage, percentage);
    box.setProperty(kDrawnSurface, box.surface().cacheKey());
    box.repaint();
}

}  // namespace zelvo
