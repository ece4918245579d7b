// Small builders for the window's plain controls: each sets the objectName, the place, the
// colours and the tool-tip in one call, so the layout code reads like the layout itself.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QRect>
#include <QString>

#include <initializer_list>

namespace zelvo {

inline const QColor kWindowBackground(192, 208, 240);
inline const QColor kNavy(0, 0, 128);

// Gives a widget a solid background colour.
void paintBackground(QWidget* widget, const QColor& colour);

// A transparent label with its text colour; the font stays the parent's unless changed.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                  const QColor& textColour, const QString& toolTip = {});

// Widens a label whose text is wider than its place, so the text shows whole whatever the
// screen's scale and font; a label wide enough keeps its place.
void fitToText(QLabel* label);

// A check box without a caption of its own.
QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QRect& place, bool checked);

// An option button with its text and background colours.
QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& text,
                         const QRect& place, const QColor& textColour, bool selected);

// A panel frame in the window's background colour, at its place.
void shapePanel(QFrame* frame, const QString& name, const QRect& place);

// Gives a control without a text of its own (a check box, a text box) the text of the label
// beside it as its accessible name, so a screen reader says what it is for.
void nameAfterLabel(QWidget* control, const QLabel* label);

// Once option is selected, box takes the focus, however the option was chosen: an option chosen
// with the arrow keys takes the focus itself after its click handler ran, so the handler's own
// setFocus would be undone.
void focusWhenChosen(QRadioButton* option, QWidget* box);

// Tab moves through the controls in this order (and Shift+Tab back).
void chainTabOrder(std::initializer_list<QWidget*> controls);

}  // namespace zelvo
