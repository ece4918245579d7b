#include "shell/cli/interrupt_signal.h"

#include <csignal>

#include "engine/shared_values.h"

namespace zelvo::cli {
namespace {

volatile std::sig_atomic_t interruptSignal = 0;

void onInterrupt(int number) {
    interruptSignal = number;
    zelvo::cancelRequested.store(true);
}

void arm(int number, int flags) {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(number, &action, nullptr);
}

}  // namespace

void armInterruptHandler() {
    // SA_RESTART keeps the engines' reads and writes going; the terminal's answer wait uses
    // poll(), which returns early on the signal anyway.
    arm(SIGINT, SA_RESTART | SA_RESETHAND);
}

void armStreamInterruptHandlers() {
    // No SA_RESTART: the stream's read returns EINTR and the split sees cancelRequested; the
    // file primitives retry their own interrupted calls.
    arm(SIGINT, 0);
    arm(SIGTERM, 0);
}

bool interruptReceived() { return interruptSignal != 0; }

int interruptedExitCode() { return 128 + interruptSignal; }

}  // namespace zelvo::cli
