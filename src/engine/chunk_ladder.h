// The chunk ladder both engines copy by: the chunk length for the bytes still to copy of a part.
#pragma once

#include <cstdint>

namespace zelvo {

// The largest chunk the ladder gives, and the size of the engines' one buffer.
inline constexpr std::int64_t kLargestChunk = 524288;

// The chunk length for toGo bytes still to copy (toGo >= 1): 524,288 for 524,288 or more, down
// through 262,144 / 131,072 / 65,536 / 16,384 / 8,192 / 1,024 / 512 / 256 / 64 / 32 to single
// bytes for the last 1 to 31. Steps of 32,768, 4,096, 2,048, 128 and 2 to 16 do not exist.
std::int64_t ChunkLength(std::int64_t toGo);

}  // namespace zelvo
