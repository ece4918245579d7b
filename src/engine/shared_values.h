// The one value the program shares between its panels, its signal handler and the engines.
#pragma once

#include <atomic>

namespace zelvo {

// Set by the Cancel buttons, the closing of the window and SIGINT; polled after every chunk.
// Lock-free atomic so that a signal handler may set it.
extern std::atomic<bool> cancelRequested;

}  // namespace zelvo
