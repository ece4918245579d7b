#include "shell/cli/TerminalServices.h"
#include "engine/texts.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "engine/shared_values.h"
#include "shell/cli/TerminalText.h"

namespace zelvo::cli {
namespace {

// The join's overwrite question is the one question whose Yes lets work go on; every other
// question of the engines asks whether to cancel, so Yes there gives up.
// The write-test question after the one folder --dest gave: nothing else can be offered.
const std::string kNoAccessPrefix = "No tiene acceso";
// The join's notice that a set cut without a checksum cannot be checked.

// The medium prompts of the join ask for Enter once the part is back.
const std::string kEnterMarker = "[Enter]";

// Waits for input on standard input; false when cancelRequested is set meanwhile.
bool waitForInput() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (!zelvo::cancelRequested.load()) {
        const int ready = poll(&input, 1, 200);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
    return false;
}

// One line of standard input without its "\n"; empty on end of input or cancel.
std::optional<std::string> readLine() {
    std::string line;
    for (;;) {
        if (!waitForInput()) return std::nullopt;
        char byte = 0;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        if (byte == '\n') return line;
        line += byte;
    }
}

void printBox(const std::string& text) {
    std::fputs(terminalText(text).c_str(), stderr);
}

}  // namespace

std::optional<MsgResult> readYesNo(std::FILE* prompt) {
    for (;;) {
        std::fputs(" [s/n] ", prompt);
        std::fflush(prompt);
        const std::optional<std::string> line = readLine();
        if (!line) return std::nullopt;
        const auto first = line->find_first_not_of(" \t");
        const char answer = first == std::string::npos
                                ? '\0'
                                : static_cast<char>(std::tolower(static_cast<unsigned char>((*line)[first])));
        if (answer == 's' || answer == 'y') return MsgResult::Yes;
        if (answer == 'n') return MsgResult::No;
    }
}

TerminalServices::TerminalServices(TerminalSettings settings)
    : settings_(std::move(settings)), progress_(stderr, settings_.showProgress) {}

MsgResult TerminalServices::showMessage(const std::string& text, MsgButtons buttons, MsgIcon,
                                        const std::string& title) {
    if (title == texts::kSkippingCheckTitle && !settings_.noticeUncheckedSet) return MsgResult::Ok;
    progress_.clear();
    if (buttons != MsgButtons::Ok) return answerQuestion(text, title);
    std::fputs(terminalLine(text).c_str(), stderr);
    if (text.find(kEnterMarker) != std::string::npos) waitForEnter();
    return MsgResult::Ok;
}

MsgResult TerminalServices::answerQuestion(const std::string& text, const std::string& title) {
    const bool overwrite = title == texts::kConfirmTitle;
    // Without a person to ask, keep what exists and give up on what cannot go on.
    const MsgResult unattended = overwrite ? MsgResult::No : MsgResult::Yes;
    printBox(text);
    // The folder --dest named cannot be written and there is no other to offer: the question is
    // not put, so no answer is shown as if someone had given it.
    if (text.starts_with(kNoAccessPrefix)) {
        std::fputs("\n", stderr);
        return MsgResult::Yes;
    }
    MsgResult answer = unattended;
    if (overwrite && settings_.assumeYes && !zelvo::cancelRequested.load()) {
        answer = MsgResult::Yes;
    } else if (settings_.interactive && !zelvo::cancelRequested.load()) {
        const std::optional<MsgResult> typed = readYesNo(stderr);
        if (!typed) std::fputs("\n", stderr);
        return typed && !zelvo::cancelRequested.load() ? *typed : unattended;
    }
    std::fputs(answer == MsgResult::Yes ? " [s/n] s\n" : " [s/n] n\n", stderr);
    return answer;
}

void TerminalServices::waitForEnter() {
    if (!settings_.interactive) return;
    std::fflush(stderr);
    (void)readLine();
}

void TerminalServices::drawProgressBox(std::int16_t percentage, ProgressBox) {
    progress_.show(percentage);
}

void TerminalServices::copyProgress(std::uint64_t done, std::uint64_t total) {
    progress_.noteBytes(done, total);
}

std::string TerminalServices::browseForFolder(const std::string&) {
    std::string folder = settings_.browsedFolder.value_or("");
    settings_.browsedFolder.reset();
    return folder;
}

bool TerminalServices::option(EngineOption which) {
    const auto found = settings_.options.find(which);
    return found != settings_.options.end() && found->second;
}

}  // namespace zelvo::cli
