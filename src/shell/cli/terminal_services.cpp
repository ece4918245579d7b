#include "shell/cli/terminal_services.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "engine/shared_values.h"
#include "shell/cli/locale_names.h"
#include "shell/cli/terminal_text.h"

namespace zelvo::cli {
namespace {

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

std::optional<Answer> readYesNo(std::FILE* prompt) {
    for (;;) {
        std::fputs(" [s/n] ", prompt);
        std::fflush(prompt);
        const std::optional<std::string> line = readLine();
        if (!line) return std::nullopt;
        const auto first = line->find_first_not_of(" \t");
        const char answer = first == std::string::npos
                                ? '\0'
                                : static_cast<char>(std::tolower(static_cast<unsigned char>((*line)[first])));
        if (answer == 's' || answer == 'y') return Answer::yes;
        if (answer == 'n') return Answer::no;
    }
}

TerminalServices::TerminalServices(TerminalSettings settings)
    : settings_(std::move(settings)), progress_(stderr, settings_.showProgress) {}

Answer TerminalServices::showMessage(MessageKind kind, const std::string& text, BoxButtons buttons, BoxIcon,
                                     const std::string&) {
    if (kind == MessageKind::uncheckedSet && !settings_.noticeUncheckedSet) return Answer::ok;
    progress_.clear();
    if (buttons != BoxButtons::ok) return answerQuestion(kind, text);
    // The medium prompt waits for the person who is there; every other box is a notice or an error.
    std::fputs(terminalLine(kind == MessageKind::insertMedium ? text : errorLine(settings_.subject, text)).c_str(),
               stderr);
    if (kind == MessageKind::insertMedium) waitForEnter();
    return Answer::ok;
}

Answer TerminalServices::answerQuestion(MessageKind kind, const std::string& text) {
    // The overwrite question is the one question whose Yes lets work go on; every other question
    // of the engines asks whether to cancel, so Yes there gives up. Without a person to ask, keep
    // what exists and give up on what cannot go on.
    const bool overwrite = kind == MessageKind::confirmOverwrite;
    const Answer unattended = overwrite ? Answer::no : Answer::yes;
    // --yes has answered the overwrite question before it was put: nothing to show.
    if (overwrite && settings_.assumeYes && !zelvo::cancelRequested.load()) return Answer::yes;
    // The folder --dest named cannot be written and there is no other to offer: the question is
    // not put, so no answer is shown as if someone had given it.
    if (kind == MessageKind::noWriteAccess) {
        std::fputs(terminalLine(errorLine(browsed_.empty() ? settings_.subject : browsed_, text)).c_str(), stderr);
        return Answer::yes;
    }
    printBox(text);
    if (settings_.interactive && !zelvo::cancelRequested.load()) {
        const std::optional<Answer> typed = readYesNo(stderr);
        if (!typed) std::fputs("\n", stderr);
        return typed && !zelvo::cancelRequested.load() ? *typed : unattended;
    }
    std::fputs(unattended == Answer::yes ? " [s/n] s\n" : " [s/n] n\n", stderr);
    return unattended;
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
    // A stream's length is unknown: no percentage is drawn, the bytes read are shown instead.
    if (total == 0) progress_.showBytes();
}

std::string TerminalServices::browseForFolder(const std::string&) {
    std::string folder = settings_.browsedFolder.value_or("");
    settings_.browsedFolder.reset();
    if (!folder.empty()) browsed_ = folder;
    return folder;
}

std::optional<std::string> TerminalServices::fileNameFor(const std::string& name) { return nameFromUtf8(name); }

bool TerminalServices::option(EngineOption which) {
    const auto found = settings_.options.find(which);
    return found != settings_.options.end() && found->second;
}

}  // namespace zelvo::cli
