// A drawn button: a borderless picture box with a centred caption label on it. A left-button
// click on the box or on its caption emits clicked(), so one handler serves both. A double click
// is one click: its second press and release emit nothing.
#pragma once

#include <QLabel>

#include "window/PictureBox.h"

namespace zelvo {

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caption_;
    // False from the second press of a double click until the next single press.
    bool pressStartsClick_ = false;
};

}  // namespace zelvo
