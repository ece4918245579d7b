#include "window/PanelMessages.h"

#include "engine/texts.h"

namespace zelvo {

MsgResult showWithWindowHidden(WindowServices& services, const std::string& text,
                               MsgButtons buttons, MsgIcon icon, const std::string& title) {
    services.hideMainWindow();
    MsgResult answer = services.showMessage(text, buttons, icon, title);
    services.showMainWindow();
    return answer;
}

void showRefusal(WindowServices& services, const std::string& text) {
    showWithWindowHidden(services, text, MsgButtons::Ok, MsgIcon::Critical, texts::kMakerTitle);
}

}  // namespace zelvo
