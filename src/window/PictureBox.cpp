#include "window/PictureBox.h"

#include <QPainter>
#include <QResizeEvent>

namespace zelvo {
namespace {

// One ring of the border: its left and top edges in one shade, its bottom and right edges in the
// other. Filled, not stroked: a one-pixel line covers only half its row at a device pixel ratio
// of 2, leaving the rest of the ring unpainted.
void fillRing(QPainter& painter, const QRect& ring, const QColor& topLeft,
              const QColor& bottomRight) {
    const int x = ring.x();
    const int y = ring.y();
    const int w = ring.width();
    const int h = ring.height();
    painter.fillRect(QRect(x, y, 1, h - 1), topLeft);
    painter.fillRect(QRect(x, y, w - 1, 1), topLeft);
    painter.fillRect(QRect(x, y + h - 1, w, 1), bottomRight);
    painter.fillRect(QRect(x + w - 1, y, 1, h), bottomRight);
}

// The 2-pixel sunken panel border in the palette's shades: dark over light outside, shadow over
// midlight inside.
void drawSunkenBorder(QPainter& painter, const QRect& rect, const QPalette& palette) {
    fillRing(painter, rect, palette.dark().color(), palette.light().color());
    fillRing(painter, rect.adjusted(1, 1, -1, -1), palette.shadow().color(),
             palette.midlight().color());
}

}  // namespace

PictureBox::PictureBox(const QColor& background, QWidget* parent)
    : QWidget(parent), background_(background) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitSurface();
}

void PictureBox::setSunkenBorder(bool sunken) {
    sunken_ = sunken;
    fitSurface();
    update();
}

QImage& PictureBox::surface() {
    fitSurface();
    return surface_;
}

void PictureBox::clearSurface() { surface().fill(background_); }

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (sunken_) {
        drawSunkenBorder(painter, rect(), palette());
    }
    painter.drawImage(borderWidth(), borderWidth(), surface());
    // A dotted line inside the raised face, in the captions' white: drawn over the surface, never
    // into it, so the drawn look stays what it was.
    if (hasFocus()) {
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(QRect(3, 3, width() - 11, height() - 11));
    }
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitSurface();
}

// Keeps what was drawn when the size changes; new area takes the background colour.
void PictureBox::fitSurface() {
    const QSize inner(std::max(1, width() - 2 * borderWidth()),
                      std::max(1, height() - 2 * borderWidth()));
    if (surface_.size() == inner) return;
    QImage resized(inner, QImage::Format_RGB32);
    resized.fill(background_);
    if (!surface_.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, surface_);
    }
    surface_ = resized;
}

}  // namespace zelvo
