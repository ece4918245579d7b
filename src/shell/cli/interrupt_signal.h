// Ctrl-C while work runs: sets cancelRequested so the engine stops after its current chunk.
#pragma once

namespace zelvo::cli {

// Installs the SIGINT handler. Called only once work starts, so that Ctrl-C before then simply
// ends the program. A second Ctrl-C ends the program at once (the handler resets itself).
void armInterruptHandler();

// Whether Ctrl-C arrived since armInterruptHandler.
bool interruptReceived();

}  // namespace zelvo::cli
