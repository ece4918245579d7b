// Reading the part size the user types after --size.
#pragma once

#include <cstdint>
#include <string_view>

namespace zelvo::cli {

enum class PartSizeVerdict {
    Valid,       // bytes holds the part size
    Incorrect,   // well formed, but 0, negative or beyond a signed 64-bit value
    Unparsable,  // not a size at all
};

struct PartSize {
    PartSizeVerdict verdict = PartSizeVerdict::Unparsable;
    std::int64_t bytes = 0;
};

// Reads "1447034" (bytes), or a number with "." as the decimal point followed by K, M or G
// (1,024-based) or KB, MB or GB (1,000-based), units in either case. A fraction needs a unit;
// the result is cut down to whole bytes exactly ("1.38M" gives 1,447,034). A leading "-" makes
// a well-formed number negative, hence Incorrect; so is a value that comes out as 0.
PartSize parsePartSize(std::string_view text);

}  // namespace zelvo::cli
