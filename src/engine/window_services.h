// What the engines need from "the window": message boxes, progress boxes, event handling,
// the main window's visibility and pointer, the folder browser, and the panels' options.
// The core talks to the user only through this interface; the Qt window, the terminal
// front end and the tests' scripted double each implement it.
#pragma once

#include <cstdint>
#include <string>

namespace zelvo {

enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };

// Values as the message-box service returns them.
enum class MsgResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The two progress boxes: the split panel's and the join panel's.
enum class ProgressBox { picProgress, barra };

// The check boxes the engines read themselves, at the moment their step begins.
enum class EngineOption {
    chkCrc,      // split: store a CRC-32 in part 0
    CheckDest,   // join: rebuild next to part 0
    chkCrcJoin,  // join: verify the recorded CRC-32
    chkDelete1,  // join: delete the parts after a good join
};

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // A modal box; text and title are shown exactly as given ("\r\n" and "\n" break lines).
    virtual MsgResult showMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                  const std::string& title) = 0;

    // Draws a percentage already capped at 100 (see DrawProgress) into the named box.
    virtual void drawProgressBox(std::int16_t percentage, ProgressBox box) = 0;

    // Bytes copied so far of the current split or join; for front ends that show more than a
    // percentage. Called right before each chunk's DrawProgress.
    virtual void copyProgress(std::uint64_t done, std::uint64_t total) { (void)done, (void)total; }

    // Lets the window handle pending events (the terminal checks for Ctrl-C here).
    virtual void handlePendingEvents() = 0;

    virtual void hideMainWindow() = 0;
    // Shows the main window again and repaints it at once.
    virtual void showMainWindow() = 0;
    virtual void setBusyPointer(bool busy) = 0;

    // The folder browser rooted at the top of the file system; an empty text when cancelled.
    virtual std::string browseForFolder(const std::string& title) = 0;

    // The state of a panel option, read when the engine's step needs it.
    virtual bool option(EngineOption which) = 0;
};

}  // namespace zelvo
