#include "window/Pictures.h"

#include <array>

// The resources live in a static library; make sure they are registered before first use.
static void registerPictureResources() { Q_INIT_RESOURCE(zelvo_pictures); }

namespace zelvo {
namespace {

void ensureResources() {
    static const bool registered = (registerPictureResources(), true);
    (void)registered;
}

}  // namespace

QPixmap picture(const QString& name) {
    ensureResources();
    return QPixmap(":/zelvo/pictures/" + name + ".png");
}

QIcon programIcon() {
    ensureResources();
    QIcon icon;
    for (int size : std::array{16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QString(":/zelvo/icons/hicolor/%1x%1/apps/zelvo.png").arg(size));
    }
    return icon;
}

}  // namespace zelvo
