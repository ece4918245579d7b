// The values the program shares between its panels and engines; one copy each for the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

namespace zelvo {

// Set by the Cancel buttons, the closing of the window and SIGINT; polled after every chunk.
// Lock-free atomic so that a signal handler may set it.
extern std::atomic<bool> cancelRequested;

extern std::string partBaseName;   // base name of the parts of the next split
extern std::string destFolder;     // destination folder of the next split
extern std::int32_t partCount;     // parts written by the last successful split
extern std::time_t splitStartTime; // one-second resolution
extern std::time_t splitEndTime;

}  // namespace zelvo
