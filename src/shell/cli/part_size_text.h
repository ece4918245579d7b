// Reading the sizes and counts the user types after --size and --parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvo::cli {

// Reads a part size as GNU tools write it: "1447034" (bytes), or a number with "." as the
// decimal point followed by a unit, in any case: K, M, G, T or KiB, MiB, GiB, TiB (1,024-based),
// KB, MB, GB, TB (1,000-based). A fraction needs a unit; the result is cut down to whole bytes
// exactly ("1.38M" gives 1,447,034). Nothing for a text that is not such a size, or whose value
// is 0, negative or beyond a signed 64-bit value: none of those can cut a file.
std::optional<std::int64_t> parsePartSize(std::string_view text);

// Reads a count of parts: decimal digits only, at least 1 and within a signed 64-bit value;
// nothing otherwise.
std::optional<std::int64_t> parsePartCount(std::string_view text);

}  // namespace zelvo::cli
