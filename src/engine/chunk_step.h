// The step the split, the join and the verification take after every chunk: count the bytes,
// report them, draw the percentage, let the window handle pending events, and look at the
// cancel flag first.
#pragma once

#include <cstdint>

#include "engine/window_services.h"

namespace zelvo {

// floor(done / total * 100) for the progress display, computed in double precision and kept
// within 0 to 100 (a total of 0 or below counts as done), so that no size field can overflow
// the display's 16-bit percentage.
std::int16_t PercentageDone(std::int64_t done, std::int64_t total);

class ChunkStep {
public:
    // total: the bytes the whole job copies or reads, for the percentage.
    ChunkStep(WindowServices& services, ProgressBox box, std::int64_t total)
        : services_(services), box_(box), total_(total) {}

    // Counts chunk more bytes done. False, with nothing drawn, when the user asked to cancel.
    bool operator()(std::int64_t chunk);

    std::int64_t done() const { return done_; }

private:
    WindowServices& services_;
    ProgressBox box_;
    std::int64_t total_;
    std::int64_t done_ = 0;
};

}  // namespace zelvo
