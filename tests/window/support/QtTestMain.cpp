#include "window/support/QtTestMain.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace zelvo::test {

namespace {

std::string runtimeFolder = "/tmp/zelvo-test-runtime-XXXXXX";

void removeRuntimeFolder() { rmdir(runtimeFolder.c_str()); }

}  // namespace

void prepareQtTestEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (mkdtemp(runtimeFolder.data()) != nullptr) {
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.c_str());
        std::atexit(removeRuntimeFolder);
    }
}

}  // namespace zelvo::test
