// zelvo-cli info --json: the report of a part set as one JSON object, for scripts.
#pragma once

#include <string>
#include <string_view>

#include "engine/part_set.h"
#include "engine/recovery_files.h"

namespace zelvo::cli {

// The keys of the plain report (name, size, part-size, crc, header-length, parts-found,
// parts-expected, status) as one JSON object over several lines, ending in "\n". Sizes and
// counts are numbers; crc is 8 lower-case hex digits, or null for a set cut without a checksum.
// With recovery files, recovery-files lists their names and rebuildable-parts says how many
// parts, whichever they are, they can rebuild; both keys are left out when there are none.
std::string infoJson(const PartSetReport& report, const RecoveryFiles& recovery);

// The status line's value: "completo", or what is wrong with the set on one line.
std::string infoStatus(const PartSetReport& report);

// text as a JSON string, quotes included. Well-formed UTF-8 passes as it is; control characters
// (C0, DEL and C1) become \u escapes, so that the output cannot restyle a terminal, and a byte
// that is not well-formed UTF-8 becomes U+FFFD, so that the output is always valid JSON.
std::string jsonString(std::string_view text);

}  // namespace zelvo::cli
