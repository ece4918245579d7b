// A drawn button: a borderless picture box with a centred caption label on it. A left-button
// click on the box or on its caption emits clicked(), so one handler serves both. A double click
// is one click: its second press and release emit nothing. It takes the focus (Tab or a click),
// shows the focus mark, and Space or Enter click it.
#pragma once

#include <QKeyEvent>
#include <QLabel>

#include "window/PictureBox.h"

namespace zelvo {

// Space, Enter or Return without Ctrl, Alt or Meta: the keys that click what has the focus.
bool IsClickKey(const QKeyEvent& key);

class DrawnButton : public PictureBox {
    Q_OBJECT
public:
    // A button in RGB(0, 109, 170) with a white Arial bold caption at (0, 5), as wide as
    // captionWidth and 21 pixels high. captionName is the caption label's objectName.
    DrawnButton(const QString& caption, const QString& toolTip, int captionWidth,
                const QString& captionName, QWidget* parent);

    QLabel* caption() const { return caption_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caption_;
    // False from the second press of a double click until the next single press.
    bool pressStartsClick_ = false;
};

}  // namespace zelvo
