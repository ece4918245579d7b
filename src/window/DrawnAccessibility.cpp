#include "window/DrawnAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>

#include "window/PictureBox.h"

namespace zelvo {
namespace {

// A picture box that takes the focus acts on Space like a button; one that does not is a
// progress box.
class DrawnControl : public QAccessibleWidget {
public:
    explicit DrawnControl(PictureBox* box) : QAccessibleWidget(box) {}

    // Asked each time: the tiles are made to take the focus after they are built.
    QAccessible::Role role() const override {
        return widget()->focusPolicy() == Qt::NoFocus ? QAccessible::ProgressBar : QAccessible::Button;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button) names.prepend(pressAction());
        return names;
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == pressAction() ? QStringList{"Space"} : QAccessibleWidget::keyBindingsForAction(name);
    }

    // Posted, not sent: the button's work opens modal boxes, which must not run inside the
    // screen reader's call.
    void doAction(const QString& name) override {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (role() != QAccessible::Button || !widget()->isEnabled()) return;
        QCoreApplication::postEvent(widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    }
};

QAccessibleInterface* drawnControlFactory(const QString&, QObject* object) {
    auto* box = qobject_cast<PictureBox*>(object);
    return box ? new DrawnControl(box) : nullptr;
}

}  // namespace

void InstallDrawnAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(drawnControlFactory);
}

}  // namespace zelvo
