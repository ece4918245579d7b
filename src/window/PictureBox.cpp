#include "window/PictureBox.h"

#include <QPainter>
#include <QResizeEvent>
#include <qdrawutil.h>

namespace zelvo {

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
        qDrawWinPanel(&painter, rect(), palette(), true);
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
