#include "engine/shared_values.h"

namespace zelvo {

std::atomic<bool> cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "cancelRequested must be signal-safe");

std::string partBaseName;
std::string destFolder;
std::int32_t partCount = 0;
std::time_t splitStartTime = 0;
std::time_t splitEndTime = 0;

}  // namespace zelvo
