#include "shell/command_line.h"

#include "engine/ask_destination_folder.h"
#include "engine/long_path_of.h"
#include "engine/split.h"
#include "engine/part_set.h"
#include "engine/path_helpers.h"
#include "engine/join.h"
#include "engine/text_helpers.h"
#include "engine/forwarding_services.h"
#include "engine/texts.h"

namespace zelvo {

namespace {

// The window as a command-line run sees it: the window was never set up, so it stays hidden
// (an engine's "show the window again" after a box must not bring up a bare window), and the
// split panel's CRC box counts as unticked whatever it holds.
class CommandLineServices : public ForwardingServices {
public:
    using ForwardingServices::ForwardingServices;

    void hideMainWindow() override {}
    void showMainWindow() override {}
    bool option(EngineOption which) override {
        return which == EngineOption::storeCrc ? false : inner_.option(which);
    }
};

// A path that names nothing has nothing to join or to offer: the box says so at once.
bool ReportedMissing(WindowServices& services, const std::string& path) {
    if (!path.empty()) return false;
    services.showMessage(MessageKind::notice, texts::kSourceMissing, BoxButtons::ok, BoxIcon::critical, texts::kMakerTitle);
    return true;
}

void JoinFromCommandLine(WindowServices& services, const std::string& path) {
    const JoinOutcome outcome = JoinParts(services, {path});
    if (outcome.good()) {
        services.showMessage(MessageKind::notice, std::string(texts::kJobDone) + "\n" + texts::kRebuilt, BoxButtons::ok,
                             BoxIcon::information, texts::kMakerTitle);
    } else {
        services.showMessage(MessageKind::notice, std::string(texts::kSomethingWentWrong) + "\n" + outcome.text, BoxButtons::ok,
                             BoxIcon::critical, texts::kMakerTitle);
    }
}

void SplitFromCommandLine(WindowServices& services, const std::string& path,
                          const std::function<void(bool)>& setSplitCancelVisible) {
    if (services.showMessage(MessageKind::question, "¿Desea cortar el archivo " + path + "?", BoxButtons::yesNo,
                             BoxIcon::question, texts::kSplitQuestionTitle) != Answer::yes) {
        return;
    }
    SplitRequest request{path, AskDestinationFolder(services), FileNameOf(path), kCommandLinePartSize};
    if (TrimBlanks(request.destinationFolder).empty()) {
        services.showMessage(MessageKind::notice, "Lo siento, Debo saber donde guardar los archivos", BoxButtons::ok,
                             BoxIcon::critical, texts::kMakerTitle);
        return;
    }
    if (setSplitCancelVisible) setSplitCancelVisible(false);
    const SplitOutcome outcome = SplitFile(services, request);
    if (setSplitCancelVisible) setSplitCancelVisible(true);
    if (outcome.good()) {
        services.showMessage(MessageKind::notice, std::string(texts::kJobDone) + "\n" + texts::PartsWritten(outcome.partCount),
                             BoxButtons::ok, BoxIcon::information, texts::kMakerTitle);
    } else {
        services.showMessage(MessageKind::notice, outcome.text, BoxButtons::ok, BoxIcon::critical, texts::kMakerTitle);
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
