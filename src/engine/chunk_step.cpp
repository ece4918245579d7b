/*
 * Turns byte counts into a clamped percentage. Each chunk step adds its bytes, stops on cancel,
 * and otherwise reports, redraws and handles events.
 */
#include "engine/chunk_step.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_progress.h"
#include "engine/shared_values.h"

namespace zelvo {

std::int16_t PercentageDone(std::int64_t done, std::int64_t total) {
    if (total <= 0) return 100;
    // For example, done 1 and total 3 give floor(33.3), which is 33.
    double percentage = std::floor(static_cast<double>(done) / static_cast<double>(total) * 100.0);
    return static_cast<std::int16_t>(std::clamp(percentage, 0.0, 100.0));
}

bool ChunkStep::operator()(std::int64_t chunk) {
    // Counted before the cancel check, so done() includes the last chunk even when the step stops.
    done_ += chunk;
    if (cancelRequested) return false;
    // A negative total is reported as 0.
    services_.copyProgress(static_cast<std::uint64_t>(done_), static_cast<std::uint64_t>(std::max<std::int64_t>(total_, 0)));
    DrawProgress(services_, PercentageDone(done_, total_), box_);
    services_.handlePendingEvents();
    return true;
}

}  // namespace zelvo
