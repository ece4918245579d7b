/*
 * Sets Qt's settings path for each of the two formats in each of the two scopes, four pairs in
 * all, to one path.
 */
#include "window/QtSettingsOff.h"

#include <QSettings>

namespace zelvo {

void SwitchOffQtSettings() {
    const QString nowhere = QStringLiteral("/dev/null");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(format, scope, nowhere);
        }
    }
}

}  // namespace zelvo
