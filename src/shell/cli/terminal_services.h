// The window services of the terminal program: boxes become text on standard error, questions
// are answered from the terminal or by the options, progress is a line on standard error.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "engine/window_services.h"
#include "shell/cli/progress_line.h"

namespace zelvo::cli {

struct TerminalSettings {
    // zelvo-cli stores and checks the CRC-32 unless told not to; the join rebuilds next to part 0.
    std::map<EngineOption, bool> options{{EngineOption::storeCrc, true},
                                         {EngineOption::rebuildBesideParts, true},
                                         {EngineOption::checkCrc, true},
                                         {EngineOption::deleteParts, false}};
    // What the folder browser returns the first time it is asked; afterwards it gives up ("").
    std::optional<std::string> browsedFolder;
    // The file the command works on, named at the head of the engines' notices and errors.
    std::string subject;
    // Answers the overwrite question Yes without asking.
    bool assumeYes = false;
    // Whether questions may be asked on standard input and Enter waited for.
    bool interactive = false;
    // Whether the progress line is drawn on standard error.
    bool showProgress = false;
    // Whether the join's notice that a set was cut without a checksum is shown. Checking is the
    // default, so the notice is news only to someone who asked for the check by name.
    bool noticeUncheckedSet = false;
};

class TerminalServices : public WindowServices {
public:
    explicit TerminalServices(TerminalSettings settings);

    Answer showMessage(MessageKind kind, const std::string& text, BoxButtons buttons, BoxIcon icon,
                          const std::string& title) override;
    void drawProgressBox(std::int16_t percentage, ProgressBox box) override;
    void copyProgress(std::uint64_t done, std::uint64_t total) override;
    // Nothing to do: Ctrl-C sets cancelRequested from its signal handler.
    void handlePendingEvents() override {}
    void hideMainWindow() override {}
    void showMainWindow() override {}
    void setBusyPointer(bool) override {}
    std::string browseForFolder(const std::string& title) override;
    // Only a person at the terminal can put a medium back.
    bool canWaitForMedium() override { return settings_.interactive; }
    // Encoded for the locale the program runs in.
    std::optional<std::string> fileNameFor(const std::string& name) override;
    bool option(EngineOption which) override;

    // Wipes the progress line; call before printing the result.
    void endProgress() { progress_.clear(); }

private:
    Answer answerQuestion(MessageKind kind, const std::string& text);
    void waitForEnter();

    TerminalSettings settings_;
    std::string browsed_;  // the folder the browser gave, named when it cannot be written
    ProgressLine progress_;
};

// Reads one answer line from standard input while cancelRequested stays clear: Yes for a line
// starting with "s" or "y", No for "n"; asks again on anything else. Empty on end of input or
// when cancelRequested gets set.
std::optional<Answer> readYesNo(std::FILE* prompt);

}  // namespace zelvo::cli
