// The message boxes the panels show while the main window steps aside, and their titles.
#pragma once

#include <string>

#include "engine/window_services.h"

namespace zelvo {

// Title of the panels' reports and refusals (two leading blanks) and of their questions (one).
inline const std::string kReportTitle = "  Morvane";
inline const std::string kQuestionTitle = " Morvane";

// Hides the main window, shows the box, then shows and repaints the main window again.
// Returns the button pressed.
MsgResult showWithWindowHidden(WindowServices& services, const std::string& text,
                               MsgButtons buttons, MsgIcon icon, const std::string& title);

// The stop box titled "  Morvane" with an OK button, shown with the main window hidden.
void showRefusal(WindowServices& services, const std::string& text);

}  // namespace zelvo
