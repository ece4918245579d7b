#include "window/BrowseForFolder.h"

#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include "window/QtSettingsOff.h"

namespace zelvo {
namespace {

// Enter in an empty name box would choose the folder the dialog shows (at first "/") without
// the user having chosen anything: it is refused there. The "Elegir" button still chooses the
// folder shown.
class EmptyNameEnterRefused : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* name = qobject_cast<QLineEdit*>(watched);
        return name && name->text().trimmed().isEmpty() && (key == Qt::Key_Return || key == Qt::Key_Enter);
    }
};

}  // namespace

std::string BrowseForFolder(QWidget* owner, const std::string& title, std::uint32_t flags,
                            int root) {
    (void)flags;
    (void)root;
    SwitchOffQtSettings();
    QFileDialog dialog(owner, QString::fromStdString(title), "/");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    EmptyNameEnterRefused refusal;
    if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit")) name->installEventFilter(&refusal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString folder = dialog.selectedFiles().constFirst();
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder.toStdString();
}

}  // namespace zelvo
