// The desktop program: Qt application, the main window and its start-up.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/display_platform.h"
#include "shell/startup.h"
#include "shell/single_instance.h"
#include "window/FrmMain.h"
#include "window/SpanishTexts.h"

#ifndef ZELVO_VERSION
#error "the build defines ZELVO_VERSION"
#endif

namespace {

const char* const kHelpText =
    "Uso: zelvo [ARCHIVO]\n"
    "     zelvo --help | --version\n"
    "\n"
    "Sin ARCHIVO abre la ventana de Zelvo. Con una parte 0 (un nombre que termina en\n"
    "\".0\") la pega en seguida; con cualquier otro archivo ofrece cortarlo en partes\n"
    "de 1,048,576 bytes. Si Zelvo ya está abierto, le pasa ARCHIVO a esa ventana.\n"
    "Necesita una pantalla; para la terminal está zelvo-cli.\n"
    "  -h, --help     muestra esta ayuda\n"
    "  --version      muestra el nombre y la versión del programa\n";

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Without any display Qt would abort; say so plainly and point at the terminal program.
bool DisplayAvailable() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

// The terminal program beside this one (both are built and installed into one folder), or its
// bare name when it is not there.
std::string TerminalProgramPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "zelvo-cli";
    const std::filesystem::path beside = self.parent_path() / "zelvo-cli";
    return std::filesystem::is_regular_file(beside, error) ? beside.string() : "zelvo-cli";
}

// "--help" or "--version" as the only argument: the text to print, else nothing.
const char* ProgramInfoText(int argc, char** argv) {
    static const std::string version = std::string("zelvo ") + ZELVO_VERSION + "\n";
    if (argc != 2) return nullptr;
    const std::string argument = argv[1];
    if (argument == "--help" || argument == "-h") return kHelpText;
    if (argument == "--version") return version.c_str();
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* text = ProgramInfoText(argc, argv)) {
        std::fputs(text, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "zelvo: no hay pantalla disponible (DISPLAY y WAYLAND_DISPLAY sin valor); "
                     "use %s para cortar y pegar archivos desde la terminal.\n",
                     TerminalProgramPath().c_str());
        return 1;
    }
    const zelvo::DisplayChoice display = zelvo::ChooseDisplayPlatform(
        std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"));
    if (!display.platform.empty()) setenv("QT_QPA_PLATFORM", display.platform.c_str(), 1);
    if (!display.warning.empty()) std::fprintf(stderr, "%s\n", display.warning.c_str());
    QApplication app(argc, argv);
    zelvo::InstallSpanishTexts(app);
    // QApplication has taken its own options out of argv; the rest are ours, as raw bytes.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    zelvo::SingleInstance instance;
    zelvo::FrmMain frmMain;
    switch (zelvo::Form_Load(frmMain, instance, arguments)) {
        case zelvo::StartOutcome::HandedToRunningCopy: return 0;
        case zelvo::StartOutcome::RunningCopyBusy:
            std::fputs("zelvo: la ventana de Zelvo que ya está abierta está ocupada; termine o cancele su "
                       "trabajo y vuelva a intentarlo.\n",
                       stderr);
            return 1;
        case zelvo::StartOutcome::RunningCopySilent:
            std::fputs("zelvo: otra copia de Zelvo está en marcha y no responde.\n", stderr);
            return 1;
        case zelvo::StartOutcome::HandedFileMissing:
            std::fprintf(stderr, "zelvo: %s: Archivo NO existe!\n", arguments.front().c_str());
            return 1;
        case zelvo::StartOutcome::CommandLineRun:
        case zelvo::StartOutcome::WindowShown: break;
    }
    return app.exec();
}
