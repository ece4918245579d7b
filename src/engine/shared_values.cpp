/*
 * Defines the cancel flag, initially clear, and requires it to be lock-free.
 */
#include "engine/shared_values.h"

namespace zelvo {

std::atomic<bool> cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "cancelRequested must be signal-safe");

}  // namespace zelvo
