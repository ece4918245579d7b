// A rounded-rectangle outline (a shape control): draws its border line and nothing else,
// and lets mouse events through to what lies beneath.
#pragma once

#include <QColor>
#include <QWidget>

namespace zelvo {

class RoundedOutline : public QWidget {
    Q_OBJECT
public:
    RoundedOutline(const QColor& lineColour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor lineColour_;
};

}  // namespace zelvo
