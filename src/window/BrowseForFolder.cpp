#include "window/BrowseForFolder.h"

#include <QFileDialog>

#include "window/QtSettingsOff.h"

namespace zelvo {

std::string BrowseForFolder(QWidget* owner, const std::string& title, std::uint32_t flags,
                            int root) {
    (void)flags;
    (void)root;
    SwitchOffQtSettings();
    const QString chosen = QFileDialog::getExistingDirectory(
        owner, QString::fromStdString(title), "/",
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return {};
    QString folder = chosen;
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder.toStdString();
}

}  // namespace zelvo
