// A picture box: a widget whose look is a persistent drawing surface. What is drawn on the
// surface stays until it is drawn over; paintEvent only blits it (plus an optional sunken
// border around it, and the focus mark while a box that takes the focus has it).
#pragma once

#include <QImage>
#include <QWidget>

namespace zelvo {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    // A box of the given background colour; the surface covers the whole widget.
    explicit PictureBox(const QColor& background, QWidget* parent = nullptr);

    // Gives the box a 2-pixel sunken border; the surface then covers only the inner area.
    void setSunkenBorder(bool sunken);

    // The drawing surface (the inner area, sized to the box's current geometry even while the
    // box is hidden); draw on it, then update() or repaint().
    QImage& surface();
    QColor background() const { return background_; }

    // Fills the surface with the background colour.
    void clearSurface();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int borderWidth() const { return sunken_ ? 2 : 0; }
    void fitSurface();

    QColor background_;
    QImage surface_;
    bool sunken_ = false;
};

}  // namespace zelvo
