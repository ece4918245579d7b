// zelvo-cli info: the report of a part set, as "key: value" lines or as one JSON object.
#pragma once

#include <string>
#include <string_view>

#include "engine/part_set.h"
#include "engine/recovery_files.h"

namespace zelvo::cli {

// The status token of a set, stable for scripts: complete, corrupt-header, being-written,
// missing-part, not-a-file, wrong-length.
std::string_view statusToken(SetProblem problem);

// The report as "key: value" lines: name, size, part-size, crc (8 lower-case hex digits, or
// none), header-length, parts-found, parts-expected, status (the token) and message (the Spanish
// sentence a join would give, "completo" for a whole set). A key whose value is unknown (the
// header's fields when it cannot be read, parts-expected when its sizes describe no set) is left
// out. Values are made safe for a terminal (terminalField). A set with recovery files adds
// recovery-files (their names, separated by ", ") and rebuildable-parts (how many parts,
// whichever they are, they can rebuild); without them neither key appears.
std::string infoLines(const PartSetReport& report, const RecoveryFiles& recovery);

// The same keys as one JSON object over several lines, ending in "\n": every key always, null
// where the value is unknown (and crc null for a set cut without a checksum); sizes and counts
// as numbers; recovery-files, when there are recovery files, as a list of names.
std::string infoJson(const PartSetReport& report, const RecoveryFiles& recovery);

// text as a JSON string, quotes included. Well-formed UTF-8 passes as it is; control characters
// (C0, DEL and C1) become \u escapes, so that the output cannot restyle a terminal, and a byte
// that is not well-formed UTF-8 becomes U+FFFD, so that the output is always valid JSON.
std::string jsonString(std::string_view text);

}  // namespace zelvo::cli
