// Ctrl-C while work runs: sets cancelRequested so the engine stops after its current chunk.
#pragma once

namespace zelvo::cli {

// Installs the SIGINT handler. Called only once work starts, so that Ctrl-C before then simply
// ends the program. A second Ctrl-C ends the program at once (the handler resets itself).
void armInterruptHandler();

// For the split of a stream, which must leave nothing when it is stopped: SIGINT and SIGTERM
// both cancel, a read waiting for a stalled writer is interrupted rather than resumed, and a
// second signal does not cut the removal of the parts short.
void armStreamInterruptHandlers();

// Whether Ctrl-C (or, for a stream, SIGTERM) arrived since the handler was armed.
bool interruptReceived();

// The exit code for an interrupted run: 128 + the signal's number (130 for Ctrl-C).
int interruptedExitCode();

}  // namespace zelvo::cli
