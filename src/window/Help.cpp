/*
 * Finds the help page by probing a list of folders in order and opens the first match with the
 * desktop's handler for local files. helpFolders supplies the default search order that ayuda
 * uses.
 */
#include "window/Help.h"
#include "engine/texts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include "engine/maker_info.h"

namespace zelvo {

QStringList helpFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    // cleanPath folds the "..", so a program in prefix/bin also looks in prefix/share/zelvo.
    return {programFolder, QDir::cleanPath(programFolder + "/../share/zelvo")};
}

QString helpFilePath(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo page(QDir(folder).filePath("zelvo.html"));
        // The first folder with a regular file of that name wins, so a page beside the program is
        // used before an installed copy.
        if (page.isFile()) return page.absoluteFilePath();
    }
    return {};
}

void ayuda(QWidget& mainWindow, WindowServices& services, const QStringList& folders) {
    const QString page = helpFilePath(folders);
    if (page.isEmpty()) {
        services.showMessage(MessageKind::notice, std::string("Al parecer ha borrado el archivo de ayuda...\r\n") +
                                 "Bajelo de " + kMakerWebSite,
                             BoxButtons::ok, BoxIcon::information, texts::kQuestionTitle);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    const QScreen* screen = mainWindow.screen();
    // Without a screen the window goes to (0, 0).
    mainWindow.move(screen ? screen->geometry().topLeft() : QPoint(0, 0));
}

}  // namespace zelvo
