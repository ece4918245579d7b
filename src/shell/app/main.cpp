// The desktop program: Qt application, the main window and its start-up.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/Form_Load.h"
#include "shell/single_instance.h"
#include "window/FrmMain.h"
#include "window/SpanishTexts.h"

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Without any display Qt would abort; say so plainly and point at the terminal program.
bool DisplayAvailable() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fputs("zelvo: no hay pantalla disponible (DISPLAY y WAYLAND_DISPLAY sin valor); "
                   "use zelvo-cli para cortar y pegar archivos desde la terminal.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    zelvo::InstallSpanishTexts(app);
    // QApplication has taken its own options out of argv; the rest are ours, as raw bytes.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    zelvo::SingleInstance instance;
    zelvo::FrmMain frmMain;
    if (zelvo::Form_Load(frmMain, instance, arguments) == zelvo::StartOutcome::AnotherCopyRunning) {
        return 0;
    }
    return app.exec();
}
