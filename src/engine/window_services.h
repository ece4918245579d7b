// What the engines need from "the window": message boxes, progress boxes, event handling,
// the main window's visibility and pointer, the folder browser, and the panels' options.
// The core talks to the user only through this interface; the Qt window, the terminal
// front end and the tests' scripted double each implement it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvo {

enum class BoxButtons { ok, yesNo, yesNoDefaultNo };
enum class BoxIcon { none, critical, question, exclamation, information };

// The button a message box was closed with.
enum class Answer { ok, yes, no };

// What a message box is for. Front ends decide by the kind, never by a box's text: the window
// shows every kind alike, the terminal answers some of them itself.
enum class MessageKind {
    notice,            // a report or an error, acknowledged with OK
    question,          // a yes/no question of the window's own panels
    confirmOverwrite,  // the join's question whether to replace an existing file; Yes goes on
    noWriteAccess,     // the destination cannot be written: cancel? (Yes gives up)
    uncheckedSet,      // the set carries no CRC-32, so the asked-for check is skipped
    insertMedium,      // a part vanished: put its medium back, then acknowledge
    mediumMissing,     // the part is still missing: cancel? (Yes gives up)
};

// The two progress boxes: the split panel's and the join panel's.
enum class ProgressBox { split, join };

// The panel options the engines read themselves, at the moment their step begins.
enum class EngineOption {
    storeCrc,            // split: store a CRC-32 in part 0
    rebuildBesideParts,  // join: rebuild next to part 0 rather than in a chosen folder
    checkCrc,            // join: verify the recorded CRC-32
    deleteParts,         // join: delete the parts after a good join
};

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // A modal box; text and title are shown exactly as given ("\r\n" and "\n" break lines).
    virtual Answer showMessage(MessageKind kind, const std::string& text, BoxButtons buttons, BoxIcon icon,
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

    // Whether someone is there to put back the medium of a part that vanished during a join. When
    // nobody is (a terminal program without a terminal), the join fails at once naming the part
    // instead of asking.
    virtual bool canWaitForMedium() { return true; }

    // The file name under which the join writes a file whose header records name (UTF-8), as the
    // front end's file names are encoded; nothing when name cannot be written so, and the join
    // refuses rather than write another name.
    virtual std::optional<std::string> fileNameFor(const std::string& name) { return name; }

    // The state of a panel option, read when the engine's step needs it.
    virtual bool option(EngineOption which) = 0;
};

}  // namespace zelvo
