// Qt's own dialogs keep a settings file (QtProject.conf: history, last folder, view mode) that
// they read when they open and write when they close. Zelvo reads and stores no settings.
#pragma once

namespace zelvo {

// Points Qt's settings of every format and scope at a place where no file can be: the folder
// "/dev/null" (not a folder, so nothing is read there and nothing can be created, even by
// root). Every QSettings made afterwards in this process finds nothing and stores nothing.
// Safe to call any number of times; the dialogs call it before they open.
void SwitchOffQtSettings();

}  // namespace zelvo
