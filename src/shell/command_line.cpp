#include "shell/command_line.h"

#include "engine/AskDestinationFolder.h"
#include "engine/LongPathOf.h"
#include "engine/SplitFiles.h"
#include "engine/part_set.h"
#include "engine/path_helpers.h"
#include "engine/pegazelvoori.h"
#include "engine/text_helpers.h"
#include "engine/texts.h"

namespace zelvo {

namespace {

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

// A path that names nothing has nothing to join or to offer: the box says so at once.
bool ReportedMissing(WindowServices& services, const std::string& path) {
    if (!path.empty()) return false;
    services.showMessage(texts::kSourceMissing, MsgButtons::Ok, MsgIcon::Critical, texts::kMakerTitle);
    return true;
}

void JoinFromCommandLine(WindowServices& services, const std::string& path) {
    const JoinOutcome outcome = pegazelvoori(services, {path});
    if (outcome.good()) {
        services.showMessage(std::string(texts::kJobDone) + "\n" + texts::kRebuilt, MsgButtons::Ok,
                             MsgIcon::Information, texts::kMakerTitle);
    } else {
        services.showMessage(std::string(texts::kSomethingWentWrong) + "\n" + outcome.text, MsgButtons::Ok,
                             MsgIcon::Critical, texts::kMakerTitle);
    }
}

void SplitFromCommandLine(WindowServices& services, const std::string& path,
                          const std::function<void(bool)>& setSplitCancelVisible) {
    if (services.showMessage("¿Desea cortar el archivo " + path + "?", MsgButtons::YesNo,
                             MsgIcon::Question, texts::kSplitQuestionTitle) != MsgResult::Yes) {
        return;
    }
    SplitRequest request{path, AskDestinationFolder(services), FileNameOf(path), kCommandLinePartSize};
    if (TrimBlanks(request.destinationFolder).empty()) {
        services.showMessage("Lo siento, Debo saber donde guardar los archivos", MsgButtons::Ok,
                             MsgIcon::Critical, texts::kMakerTitle);
        return;
    }
    if (setSplitCancelVisible) setSplitCancelVisible(false);
    const SplitOutcome outcome = SplitFiles(services, request);
    if (setSplitCancelVisible) setSplitCancelVisible(true);
    if (outcome.good()) {
        services.showMessage(std::string(texts::kJobDone) + "\n" + texts::PartsWritten(outcome.partCount),
                             MsgButtons::Ok, MsgIcon::Information, texts::kMakerTitle);
    } else {
        services.showMessage(outcome.text, MsgButtons::Ok, MsgIcon::Critical, texts::kMakerTitle);
    }
}

}  // namespace

void RunCommandLine(WindowServices& services, const std::string& argument,
                    const std::function<void(bool)>& setSplitCancelVisible) {
    CommandLineServices commandLine(services);
    const std::string path = LongPathOf(argument);
    if (ReportedMissing(commandLine, path)) return;
    if (IsPart0Path(path)) {
        JoinFromCommandLine(commandLine, path);
    } else {
        SplitFromCommandLine(commandLine, path, setSplitCancelVisible);
    }
}

}  // namespace zelvo
