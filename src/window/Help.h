// The help: an HTML page, zelvo.html, beside the program or in its installed data folder.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/window_services.h"

class QWidget;

namespace zelvo {

// The folders searched for zelvo.html, in order: the program's own folder, then the data
// folder of an installation (share/zelvo beside the program's bin folder).
QStringList helpFolders();

// The first zelvo.html found in folders, or an empty text when there is none.
QString helpFilePath(const QStringList& folders);

// Opens the help page (the first found in folders) with the desktop's handler for it and moves
// the main window to the screen's top-left corner; without the page, says so in a box and
// leaves the window alone.
void ayuda(QWidget& mainWindow, WindowServices& services,
           const QStringList& folders = helpFolders());

}  // namespace zelvo
