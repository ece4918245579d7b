/*
 * Returns the first ladder step not above toGo, searching from largest to smallest: toGo 70000
 * gives 65536, and toGo 31 gives 1.
 */
#include "engine/chunk_ladder.h"

#include <array>

namespace zelvo {

std::int64_t ChunkLength(std::int64_t toGo) {
    static constexpr std::array<std::int64_t, 11> steps{524288, 262144, 131072, 65536, 16384, 8192,
                                                        1024,   512,    256,    64,    32};
    for (std::int64_t step : steps)
        if (toGo >= step) return step;
    return 1;
}

}  // namespace zelvo
