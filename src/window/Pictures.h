// The program's pictures, compiled into it as Qt resources.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace zelvo {

// A picture by name: "program", "split", "split-pressed", "join", "join-pressed", "about".
QPixmap picture(const QString& name);

// The program's icon, in all its sizes.
QIcon programIcon();

}  // namespace zelvo
