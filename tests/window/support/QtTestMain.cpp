#include "window/support/QtTestMain.h"

#include "support/TempDir.h"

namespace zelvo::test {

void prepareQtTestEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made with mode 0700, as a runtime folder must be; removed when the program ends.
    static const TempDir runtimeFolder;
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().c_str());
}

}  // namespace zelvo::test
