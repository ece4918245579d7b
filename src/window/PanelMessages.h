// The message boxes the panels show while the main window steps aside.
#pragma once

#include <string>

#include "engine/window_services.h"

namespace zelvo {

// Hides the main window, shows the box, then shows and repaints the main window again.
// Returns the button pressed.
Answer showWithWindowHidden(WindowServices& services, const std::string& text,
                               BoxButtons buttons, BoxIcon icon, const std::string& title);

// The stop box titled "  Morvane" with an OK button, shown with the main window hidden.
void showRefusal(WindowServices& services, const std::string& text);

}  // namespace zelvo
