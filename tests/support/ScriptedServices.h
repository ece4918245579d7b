// A scripted stand-in for the window: answers boxes and the folder browser from queues,
// holds the panel options, and records everything the engines asked of it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/window_services.h"

namespace zelvo::test {

struct ShownMessage {
    std::string text;
    BoxButtons buttons;
    BoxIcon icon;
    std::string title;
    MessageKind kind = MessageKind::notice;
};

struct DrawnProgress {
    std::int16_t percentage;
    ProgressBox box;
};

class ScriptedServices : public WindowServices {
public:
    // Answers for message boxes, in order; when empty, OK boxes answer Ok and questions No.
    std::deque<Answer> answers;
    // Answers for the folder browser, in order; when empty, the browser is cancelled ("").
    std::deque<std::string> folders;
    std::map<EngineOption, bool> options{{EngineOption::storeCrc, false},
                                         {EngineOption::rebuildBesideParts, true},
                                         {EngineOption::checkCrc, false},
                                         {EngineOption::deleteParts, false}};
    // What canWaitForMedium answers.
    bool mediumCanBeWaitedFor = true;
    // Runs at every handlePendingEvents, with the number of calls so far (1-based).
    std::function<void(int)> onEvents;
    // Runs when a message box is shown, before its answer is taken (e.g. to restore a part).
    std::function<void(const ShownMessage&)> onMessage;

    std::vector<ShownMessage> messages;
    std::vector<DrawnProgress> progress;
    std::vector<std::string> browseTitles;
    std::vector<EngineOption> optionReads;
    int eventCalls = 0;
    int hides = 0;
    int shows = 0;
    bool busy = false;
    std::uint64_t lastDone = 0;
    std::uint64_t lastTotal = 0;

    Answer showMessage(MessageKind kind, const std::string& text, BoxButtons buttons, BoxIcon icon,
                          const std::string& title) override;
    void drawProgressBox(std::int16_t percentage, ProgressBox box) override;
    void copyProgress(std::uint64_t done, std::uint64_t total) override;
    void handlePendingEvents() override;
    void hideMainWindow() override { ++hides; }
    void showMainWindow() override { ++shows; }
    void setBusyPointer(bool b) override { busy = b; }
    std::string browseForFolder(const std::string& title) override;
    bool option(EngineOption which) override;
    bool canWaitForMedium() override { return mediumCanBeWaitedFor; }
};

}  // namespace zelvo::test
