/*
 * Decides from environment values alone. A platform the user chose is kept, with a warning only
 * when it starts with "wayland". Otherwise a Wayland session with DISPLAY set is sent to xcb, and
 * one without DISPLAY gets the warning.
 */
#include "shell/display_platform.h"

#include <string_view>

namespace zelvo {
namespace {

bool isSet(const char* value) { return value && *value; }

constexpr const char* kWaylandWarning =
    "zelvo: en Wayland la ventana no puede quedar por encima de las demás ni abrirse centrada.";

}  // namespace

DisplayChoice ChooseDisplayPlatform(const char* waylandDisplay, const char* display, const char* chosenPlatform) {
    if (isSet(chosenPlatform)) {
        if (std::string_view(chosenPlatform).starts_with("wayland")) return {"", kWaylandWarning};
        return {};
    }
    if (!isSet(waylandDisplay)) return {};
    if (isSet(display)) return {"xcb", ""};
    return {"", kWaylandWarning};
}

}  // namespace zelvo
