// The part size of a split: from --size, or from the number of parts --parts asks for; and the
// advice when a size gives too many parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/cli/command_line.h"

namespace zelvo::cli {

struct PartCountChoice {
    std::int64_t partSize = 0;
    std::int64_t parts = 0;
};

// The part size that cuts length bytes into wanted parts of one size, the last one shorter or
// equal, when some part size gives exactly that many parts within the split's limits (length
// longer than the part size, floor(length / part size) below 1000); otherwise the part size
// whose count is nearest to wanted, the smaller count on a tie. Nothing when length is below 2,
// which no part size can cut.
std::optional<PartCountChoice> choosePartCount(std::int64_t length, std::int64_t wanted);

// The smallest part size the split accepts for length bytes: the file must be shorter than 1000
// parts (floor(length / size) below 1000), so a file of exactly 1000 × size is refused although it
// would fill 1000 parts. floor(length / 1000) + 1.
std::int64_t smallestPartSizeWithinLimit(std::int64_t length);

// The largest part size that cuts length bytes into files of at most maxFileSize bytes each, part
// 0 with its header (which records name, length and the part size itself) included; nothing when
// not even a part of one byte fits beside the header.
std::optional<std::int64_t> partSizeWithin(std::int64_t maxFileSize, std::int64_t length, const std::string& name);

struct SplitPartSize {
    std::int64_t bytes = 0;  // the part size to split with
    std::string notice;      // for standard error when --parts could not be met exactly, or ""
};

// The part size for request: its --size, the default, what --parts asks for given the source's
// length, or the largest that --max-size allows with part 0's header recording headerName. When
// the source cannot be measured or is too short for any split, a size that leaves the refusal to
// the split's own checks and texts. With --max-size too small for part 0's header, the size is 0
// and the notice says so.
SplitPartSize partSizeOfSplit(const SplitArguments& request, const std::string& headerName);

// The part size for a split of a stream (standard input, a device, a pipe): --size or the
// default, or the largest that --max-size allows. The stream's length is known only at its end,
// so part 0's header is reckoned with the longest size field any set of such parts can hold.
// --parts is not for streams. A size of 0 with the notice when --max-size leaves no room.
SplitPartSize partSizeOfStream(const SplitArguments& request, const std::string& headerName);

// After a failed split of file with partSize: when the split refused the size as giving too many
// parts, the smallest part size it accepts, as a line to show; "" otherwise.
std::string tooManyPartsAdvice(const std::string& file, std::int64_t partSize);
// The same for a source of length bytes.
std::string tooManyPartsAdvice(std::int64_t length, std::int64_t partSize);

}  // namespace zelvo::cli
