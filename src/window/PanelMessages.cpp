/*
 * Shows a box through the window services while the main window is hidden, and asks for the window
 * back afterwards; showRefusal is the OK-only critical case of that.
 */
#include "window/PanelMessages.h"

#include "engine/texts.h"

namespace zelvo {

Answer showWithWindowHidden(WindowServices& services, const std::string& text,
                               BoxButtons buttons, BoxIcon icon, const std::string& title) {
    services.hideMainWindow();
    // An OK-only box counts as a notice, and any other button set counts as a question.
    Answer answer = services.showMessage(buttons == BoxButtons::ok ? MessageKind::notice : MessageKind::question, text,
                                         buttons, icon, title);
    services.showMainWindow();
    return answer;
}

void showRefusal(WindowServices& services, const std::string& text) {
    showWithWindowHidden(services, text, BoxButtons::ok, BoxIcon::critical, texts::kMakerTitle);
}

}  // namespace zelvo
