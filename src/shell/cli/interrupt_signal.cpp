#include "shell/cli/interrupt_signal.h"

#include <csignal>

#include "engine/shared_values.h"

namespace zelvo::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
    zelvo::cancelRequested.store(true);
}

}  // namespace

void armInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESTART keeps the engines' reads and writes going; the terminal's answer wait uses
    // poll(), which returns early on the signal anyway.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

bool interruptReceived() { return interrupted != 0; }

}  // namespace zelvo::cli
