// The panels' pure logic: the text replace behind the suggested base name, the size box's
// number reading, the elapsed-time line of the split report, the check of a typed base name and
// the trimming of typed texts.
// No Qt, no window.
#pragma once

#include "engine/text_helpers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// Replaces Find by ReplaceWith in Expression (UTF-8), counting in characters. start (1-based)
// below 1 counts as 1; a start past the end gives an empty text; an empty Find gives Expression
// unchanged. At most Count replacements, every occurrence when Count is negative. The search
// goes on after each inserted text, never inside it. Compare 1 ignores letter case (ASCII and
// the Latin letters of Windows-1252), any other value compares exactly. The text before start
// is kept. Bytes that are not valid UTF-8 are kept as they are.
std::string Remplaza(std::string_view Expression, std::string_view Find, std::string_view ReplaceWith,
                     std::int32_t start = 1, std::int32_t Count = -1, std::int32_t Compare = 0);

// The number at the start of text, read with "." as the decimal point whatever the locale:
// blanks are skipped, then an optional sign, digits, a fraction and an optional exponent
// ("e" or "E"); reading stops at the first character that cannot continue the number.
// A text without a number reads as 0; an exponent too large gives an infinite value.
double ReadSizeBoxNumber(std::string_view text);

// The part size in bytes for the megabytes typed in the size box: floor(v × 1,048,576).
// Any size whose bytes fit a signed 64-bit count is given ("4095" for FAT32's 4 GiB - 1 limit).
// Nothing when the size is negative, infinite or beyond that count; 0 is returned as 0 and
// left for the engine to refuse.
std::optional<std::int64_t> PartSizeFromSizeBox(std::string_view text);

// The elapsed-time line that opens the split report: empty when the seconds part of elapsed is
// 0 (a whole number of minutes) or elapsed is negative; otherwise "Demore solo:  " + h/m/s text
// + CR LF CR LF, e.g. 65 gives "Demore solo:  1m:05 segundos !\r\n\r\n".
std::string ElapsedText(std::int64_t elapsedSeconds);

// The refusal shown for a base name that is not a plain file name (IsPlainFileName): "/" would
// write the parts outside the folder the confirmation names, and "\" is a separator to readers
// of part sets (and to Windows). Empty for a name that can be used.
std::string BaseNameRefusal(const std::string& baseName);

}  // namespace zelvo
