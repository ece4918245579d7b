#include "engine/ask_destination_folder.h"

#include "engine/path_helpers.h"
#include "engine/texts.h"

namespace zelvo {

std::string AskDestinationFolder(WindowServices& services) {
    for (;;) {
        std::string folder = services.browseForFolder(texts::kChooseDestination);
        if (folder.empty()) return "";
        if (CanWriteFolder(folder)) return folder;
        Answer answer =
            services.showMessage(MessageKind::noWriteAccess, texts::kNoWriteAccess, BoxButtons::yesNo, BoxIcon::question, texts::kMakerTitle);
        // Only an explicit No asks again; any other answer gives up, so a front end that
        // cannot ask never loops.
        if (answer != Answer::no) return "";
    }
}

}  // namespace zelvo
