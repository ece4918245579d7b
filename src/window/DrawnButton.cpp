#include "window/DrawnButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "window/DrawnLook.h"

namespace zelvo {

bool IsClickKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key.modifiers() & chords) return false;
    return key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

DrawnButton::DrawnButton(const QString& caption, const QString& toolTip, int captionWidth,
                         const QString& captionName, QWidget* parent)
    : PictureBox(QColor(0, 109, 170), parent), caption_(new QLabel(caption, this)) {
    caption_->setObjectName(captionName);
    caption_->setGeometry(0, 5, captionWidth, 21);
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption_->setFont(arialPixels(11, true));
    caption_->setStyleSheet("color: rgb(255, 255, 255); background: transparent;");
    caption_->setToolTip(toolTip);
    caption_->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(caption);
}

// A key held down repeats; the button's work runs once per press.
void DrawnButton::keyPressEvent(QKeyEvent* event) {
    if (!IsClickKey(*event)) {
        PictureBox::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat()) emit clicked();
    event->accept();
}

void DrawnButton::mousePressEvent(QMouseEvent* event) {
    pressStartsClick_ = true;
    event->accept();
}

// The second click of a double click must not run the button's work again: it would run nested
// inside the first one's press animation.
void DrawnButton::mouseDoubleClickEvent(QMouseEvent* event) {
    pressStartsClick_ = false;
    event->accept();
}

void DrawnButton::mouseReleaseEvent(QMouseEvent* event) {
    if (pressStartsClick_ && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

// A click on the caption is a click on the button.
bool DrawnButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched != caption_) return PictureBox::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::MouseButtonDblClick) {
        pressStartsClick_ = event->type() == QEvent::MouseButtonPress;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressStartsClick_ && mouse->button() == Qt::LeftButton &&
            caption_->rect().contains(mouse->position().toPoint())) {
            emit clicked();
        }
        return true;
    }
    return PictureBox::eventFilter(watched, event);
}

}  // namespace zelvo
