/*
 * Paints a thin antialiased rounded border in one colour and lets mouse events pass to the widgets
 * beneath.
 */
#include "window/RoundedOutline.h"

#include <QPainter>

namespace zelvo {

RoundedOutline::RoundedOutline(const QColor& lineColour, QWidget* parent)
    : QWidget(parent), lineColour_(lineColour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lineColour_, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on the pixel rows, which keeps the line
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace zelvo
