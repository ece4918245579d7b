#include "shell/command_line.h"

#include "engine/SplitFiles.h"
#include "engine/pegazelvoori.h"
#include "engine/shared_values.h"
#include "engine/AskDestinationFolder.h"
#include "engine/LongPathOf.h"
#include "engine/path_helpers.h"

namespace zelvo {

namespace {

const std::string kMakerTitle = "  Morvane";

// The window as a command-line run sees it: the window was never set up, so it stays hidden
// (an engine's "show the window again" after a box must not bring up a bare window), and the
// split panel's CRC box counts as unticked whatever it holds.
class CommandLineServices : public WindowServices {
public:
    explicit CommandLineServices(WindowServices& window) : window_(window) {}

    MsgResult showMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                          const std::string& title) override {
        return window_.showMessage(text, buttons, icon, title);
    }
    void drawProgressBox(std::int16_t percentage, ProgressBox box) override {
        window_.drawProgressBox(percentage, box);
    }
    void copyProgress(std::uint64_t done, std::uint64_t total) override {
        window_.copyProgress(done, total);
    }
    void handlePendingEvents() override { window_.handlePendingEvents(); }
    void hideMainWindow() override {}
    void showMainWindow() override {}
    void setBusyPointer(bool busy) override { window_.setBusyPointer(busy); }
    std::string browseForFolder(const std::string& title) override {
        return window_.browseForFolder(title);
    }
    bool option(EngineOption which) override {
        return which == EngineOption::chkCrc ? false : window_.option(which);
    }

private:
    WindowServices& window_;
};

bool EndsWithPartZero(const std::string& path) {
    return path.size() >= 2 && path.compare(path.size() - 2, 2, ".0") == 0;
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// A path that names nothing has nothing to join or to offer: the box says so at once.
bool ReportedMissing(WindowServices& services, const std::string& path) {
    if (!path.empty()) return false;
    services.showMessage("Archivo NO existe!", MsgButtons::Ok, MsgIcon::Critical, kMakerTitle);
    return true;
}

void JoinFromCommandLine(WindowServices& services, const std::string& path) {
    const std::string result = pegazelvoori(services, path);
    if (result == "good") {
        services.showMessage("Trabajo terminado.\nSe ha recreado el archivo original.",
                             MsgButtons::Ok, MsgIcon::Information, kMakerTitle);
    } else {
        services.showMessage("Algo salio mal!\n" + result, MsgButtons::Ok, MsgIcon::Critical,
                             kMakerTitle);
    }
}

void SplitFromCommandLine(WindowServices& services, const std::string& path,
                          const std::function<void(bool)>& setSplitCancelVisible) {
    if (services.showMessage("¿Desea cortar el archivo " + path + "?", MsgButtons::YesNo,
                             MsgIcon::Question, " Confirme Operación") != MsgResult::Yes) {
        return;
    }
    destFolder = AskDestinationFolder(services);
    if (IsBlank(destFolder)) {
        services.showMessage("Lo siento, Debo saber donde guardar los archivos", MsgButtons::Ok,
                             MsgIcon::Critical, kMakerTitle);
        return;
    }
    partBaseName = FileNameOf(path);
    if (setSplitCancelVisible) setSplitCancelVisible(false);
    const std::string result = SplitFiles(services, path, kCommandLinePartSize, destFolder);
    if (setSplitCancelVisible) setSplitCancelVisible(true);
    if (result == "good") {
        services.showMessage(
            "Trabajo terminado.\nArchivo cortado en " + std::to_string(partCount) + " Partes.",
            MsgButtons::Ok, MsgIcon::Information, kMakerTitle);
    } else {
        services.showMessage(result, MsgButtons::Ok, MsgIcon::Critical, kMakerTitle);
    }
}

}  // namespace

void RunCommandLine(WindowServices& services, const std::string& argument,
                    const std::function<void(bool)>& setSplitCancelVisible) {
    CommandLineServices commandLine(services);
    const std::string path = LongPathOf(argument);
    if (ReportedMissing(commandLine, path)) return;
    if (EndsWithPartZero(path)) {
        JoinFromCommandLine(commandLine, path);
    } else {
        SplitFromCommandLine(commandLine, path, setSplitCancelVisible);
    }
}

}  // namespace zelvo
