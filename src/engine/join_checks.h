// The checks a join makes on a part set before and after copying, shared by the join engine
// and the read-only verification. Each returns an empty text when the check passes, or the
// join's result text.
#pragma once

#include <cstdint>
#include <string>

namespace zelvo {

// The number of parts present among base.1 .. base.999, probing in order and stopping right
// after the fifth absent number (absences counted in total, not in a row).
int CountDataParts(const std::string& base);

// The missing-part text for the first of base.1 .. base.n that is absent.
std::string CheckNoGaps(const std::string& base, int n);

// The wrong-length text for the first of base.1 .. base.(n-1) whose length is not partSize
// (the last part is judged by the total length only).
std::string CheckMiddlePartLengths(const std::string& base, int n, std::int32_t partSize);

// The length text when a rebuilt file of actualLength bytes should have expectedLength.
std::string CheckRebuiltLength(std::int64_t actualLength, std::int32_t expectedLength);

// The missing-part text for part k.
std::string MissingPartText(const std::string& base, int k);

// A path that does not end in ".0" cannot name part 0: the text to refuse it with.
std::string CheckPart0Path(const std::string& part0Path);

// base of a part set: part 0's path without its final ".0".
std::string PartSetBase(const std::string& part0Path);

}  // namespace zelvo
