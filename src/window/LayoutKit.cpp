/*
 * Small helpers that create controls at fixed pixel places, name them and colour them through
 * their palettes. The panels' constructors call them one after another, then use the naming and
 * tab-order helpers once all controls exist.
 */
#include "window/LayoutKit.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPalette>
#include <QTimer>

namespace zelvo {

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    // Buttons fill their background from their own role (Button), not from Window.
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    // Without auto-fill the palette colour set above would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                  const QColor& textColour, const QString& toolTip) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!toolTip.isEmpty()) label->setToolTip(toolTip);
    return label;
}

void fitToText(QLabel* label) {
    // Trailing blanks need no room; the ink of a last letter may reach past its advance.
    const QString text = label->text().trimmed();
    const QFontMetricsF metrics(label->font(), label);
    // Takes whichever reaches further: the text's advance or the right edge of its ink. A label is
    // only ever widened, never narrowed.
    const qreal right =
        std::max(metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).right());
    const int needed = static_cast<int>(std::ceil(right));
    if (needed > label->width()) label->resize(needed, label->height());
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QRect& place, bool checked) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setChecked(checked);
    return box;
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& text,
                         const QRect& place, const QColor& textColour, bool selected) {
    auto* option = new QRadioButton(text, parent);
    option->setObjectName(name);
    option->setGeometry(place);
    QPalette palette = option->palette();
    palette.setColor(QPalette::WindowText, textColour);
    option->setPalette(palette);
    // Options get the window background so they match the panel they sit on.
    paintBackground(option, kWindowBackground);
    option->setChecked(selected);
    return option;
}

void nameAfterLabel(QWidget* control, const QLabel* label) {
    control->setAccessibleName(label->text().trimmed());
}

void focusWhenChosen(QRadioButton* option, QWidget* box) {
    QObject::connect(option, &QRadioButton::toggled, box, [option, box](bool selected) {
        if (!selected) return;
        // The focus change is deferred to the event loop so that it runs after the toggle has been
        // handled. The state is checked again because the option may be cleared, or the box hidden
        // or disabled, before then.
        QTimer::singleShot(0, box, [option, box] {
            if (option->isChecked() && box->isVisible() && box->isEnabled()) box->setFocus();
        });
    });
}

void chainTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        // Links each pair of neighbours in the list. A list of fewer than two controls changes
        // nothing.
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void shapePanel(QFrame* frame, const QString& name, const QRect& place) {
    frame->setObjectName(name);
    frame->setGeometry(place);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    paintBackground(frame, kWindowBackground);
}

}  // namespace zelvo
