// Which of Qt's display platforms the window runs on. The window stays above the others and
// opens centred on the screen; a Wayland compositor lets no client do either, so on a Wayland
// session the window runs through XWayland where it is there.
#pragma once

#include <string>

namespace zelvo {

struct DisplayChoice {
    std::string platform;  // the QT_QPA_PLATFORM to set, or empty to leave Qt's choice
    std::string warning;   // one line for standard error, or empty
};

// From the values of WAYLAND_DISPLAY, DISPLAY and QT_QPA_PLATFORM (null or empty when unset):
// "xcb" on a Wayland session with XWayland and no platform chosen by the user; a warning when
// the window will run on Wayland itself (no XWayland, or the user chose it).
DisplayChoice ChooseDisplayPlatform(const char* waylandDisplay, const char* display, const char* chosenPlatform);

}  // namespace zelvo
