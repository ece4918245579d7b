// Window services that pass every call on to other services; a front end or an engine step that
// changes one answer derives from it and overrides just that, so no call is ever lost on the way.
#pragma once

#include "engine/window_services.h"

namespace zelvo {

class ForwardingServices : public WindowServices {
public:
    explicit ForwardingServices(WindowServices& inner) : inner_(inner) {}

    Answer showMessage(MessageKind kind, const std::string& text, BoxButtons buttons, BoxIcon icon,
                       const std::string& title) override {
        return inner_.showMessage(kind, text, buttons, icon, title);
    }
    void drawProgressBox(std::int16_t percentage, ProgressBox box) override { inner_.drawProgressBox(percentage, box); }
    void copyProgress(std::uint64_t done, std::uint64_t total) override { inner_.copyProgress(done, total); }
    void handlePendingEvents() override { inner_.handlePendingEvents(); }
    void hideMainWindow() override { inner_.hideMainWindow(); }
    void showMainWindow() override { inner_.showMainWindow(); }
    void setBusyPointer(bool busy) override { inner_.setBusyPointer(busy); }
    std::string browseForFolder(const std::string& title) override { return inner_.browseForFolder(title); }
    bool canWaitForMedium() override { return inner_.canWaitForMedium(); }
    std::optional<std::string> fileNameFor(const std::string& name) override { return inner_.fileNameFor(name); }
    bool option(EngineOption which) override { return inner_.option(which); }

protected:
    WindowServices& inner_;
};

}  // namespace zelvo
