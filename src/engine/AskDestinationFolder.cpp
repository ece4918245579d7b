#include "engine/AskDestinationFolder.h"

#include "engine/path_helpers.h"

namespace zelvo {

std::string AskDestinationFolder(WindowServices& services) {
    for (;;) {
        std::string folder = services.browseForFolder("Seleccione la carpeta DESTINO");
        if (folder.empty()) return "";
        if (CanWriteFolder(folder)) return folder;
        MsgResult answer = services.showMessage(
            "No tiene acceso de escritura a esa ruta !\r\n\r\n¿Desea cancelar la operacion?",
            MsgButtons::YesNo, MsgIcon::Question, "  Morvane");
        // Only an explicit No asks again; any other answer gives up, so a front end that
        // cannot ask never loops.
        if (answer != MsgResult::No) return "";
    }
}

}  // namespace zelvo
