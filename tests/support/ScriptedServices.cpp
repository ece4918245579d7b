/*
 * Implements the window services for tests: each call is recorded in public members, and answers
 * come from queues the test fills beforehand.
 */
#include "support/ScriptedServices.h"

namespace zelvo::test {

Answer ScriptedServices::showMessage(MessageKind kind, const std::string& text, BoxButtons buttons, BoxIcon icon,
                                        const std::string& title) {
    messages.push_back({text, buttons, icon, title, kind});
    // onMessage sees the box already recorded and runs before an answer is popped, so it may still
    // push one.
    if (onMessage) onMessage(messages.back());
    if (!answers.empty()) {
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // With no scripted answer, a box with only OK answers Ok and any other set of buttons answers
    // No.
    return buttons == BoxButtons::ok ? Answer::ok : Answer::no;
}

void ScriptedServices::drawProgressBox(std::int16_t percentage, ProgressBox box) {
    progress.push_back({percentage, box});
}

void ScriptedServices::copyProgress(std::uint64_t done, std::uint64_t total) {
    lastDone = done;
    lastTotal = total;
}

void ScriptedServices::handlePendingEvents() {
    ++eventCalls;
    if (onEvents) onEvents(eventCalls);
}

std::string ScriptedServices::browseForFolder(const std::string& title) {
    browseTitles.push_back(title);
    if (folders.empty()) return "";
    std::string folder = folders.front();
    folders.pop_front();
    return folder;
}

bool ScriptedServices::option(EngineOption which) {
    optionReads.push_back(which);
    // operator[] on an option missing from the map inserts it as false and returns false.
    return options[which];
}

}  // namespace zelvo::test
