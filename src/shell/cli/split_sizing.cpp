#include "shell/cli/split_sizing.h"

#include <algorithm>
#include <limits>

#include "engine/file_io.h"
#include "engine/part_format.h"
#include "engine/text_helpers.h"

namespace zelvo::cli {
namespace {

// The split's own limits: the source longer than one part, fewer than 1000 whole parts.
bool splitAccepts(std::int64_t length, std::int64_t partSize) {
    return partSize >= 1 && length > partSize && length / partSize < kMostParts;
}

std::int64_t ceilingDivision(std::int64_t length, std::int64_t divisor) {
    return (length - 1) / divisor + 1;
}

std::string withCommas(std::int64_t value) { return GroupThousands(std::to_string(value)); }

// "1 parte", "5 partes", "1,000 partes".
std::string counted(std::int64_t count, const std::string& one, const std::string& many) {
    return withCommas(count) + " " + (count == 1 ? one : many);
}

// The notice when --max-size leaves no room beside part 0's header.
std::string tooSmallForHeader(std::int64_t maxFileSize) {
    return "La cabecera de la parte 0 ya mide más de " + counted(maxFileSize, "byte", "bytes") +
           ": no cabe ninguna parte en ese tamaño.";
}

}  // namespace

std::optional<PartCountChoice> choosePartCount(std::int64_t length, std::int64_t wanted) {
    if (length < 2) return std::nullopt;
    const std::int64_t reachable = std::clamp<std::int64_t>(wanted, 2, kMostParts);
    // The count falls as the part size grows: the smallest size giving at most `reachable`
    // parts gives the largest count not above it, and one byte less the smallest count above.
    std::int64_t lower = ceilingDivision(length, reachable);
    if (!splitAccepts(length, lower)) ++lower;
    const PartCountChoice below{lower, ceilingDivision(length, lower)};
    if (below.parts == wanted) return below;
    const std::int64_t upper = lower - 1;
    if (!splitAccepts(length, upper)) return below;
    const PartCountChoice above{upper, ceilingDivision(length, upper)};
    const auto distance = [wanted](const PartCountChoice& choice) {
        return choice.parts > wanted ? choice.parts - wanted : wanted - choice.parts;
    };
    return distance(above) < distance(below) ? above : below;
}

std::int64_t smallestPartSizeWithinLimit(std::int64_t length) { return length / kMostParts + 1; }

std::optional<std::int64_t> partSizeWithin(std::int64_t maxFileSize, std::int64_t length, const std::string& name) {
    const auto headerLength = [&](std::int64_t partSize) {
        return static_cast<std::int64_t>(BuildPartHeader(kNoCrcField, name, length, partSize).size());
    };
    // The header grows with the digits of the part size: a size one header (written with the
    // limit's digits) below the limit fits, and a header with fewer digits may leave room for more.
    std::int64_t size = maxFileSize - headerLength(maxFileSize);
    for (;;) {
        const std::int64_t larger = maxFileSize - headerLength(std::max<std::int64_t>(size, 1));
        if (larger <= size || larger + headerLength(larger) > maxFileSize) break;
        size = larger;
    }
    if (size < 1) return std::nullopt;
    return size;
}

SplitPartSize partSizeOfSplit(const SplitArguments& request, const std::string& headerName) {
    if (request.maxFileSize) {
        const std::optional<std::int64_t> length = RegularFileLength(request.file);
        const std::optional<std::int64_t> size = partSizeWithin(*request.maxFileSize, length.value_or(0), headerName);
        if (size) return {*size, ""};
        return {0, tooSmallForHeader(*request.maxFileSize)};
    }
    if (!request.partCount) return {request.partSize.value_or(kDefaultPartSize), ""};
    const std::int64_t wanted = *request.partCount;
    const std::optional<std::int64_t> length = RegularFileLength(request.file);
    const std::optional<PartCountChoice> choice = length ? choosePartCount(*length, wanted) : std::nullopt;
    // No count is possible: a size as long as the source, which the split refuses as too small
    // (or, for a missing source, refuses as missing first).
    if (!choice) return {std::max<std::int64_t>(length.value_or(1), 1), ""};
    if (choice->parts == wanted) return {choice->partSize, ""};
    const std::string notice = "Ningún tamaño de parte da " + counted(wanted, "parte", "partes") +
                               " para este archivo; se cortará en " +
                               counted(choice->parts, "parte", "partes") + " de " +
                               counted(choice->partSize, "byte", "bytes") + ".";
    return {choice->partSize, notice};
}

SplitPartSize partSizeOfStream(const SplitArguments& request, const std::string& headerName) {
    if (!request.maxFileSize) return {request.partSize.value_or(kDefaultPartSize), ""};
    const std::int64_t most = *request.maxFileSize;
    const std::int64_t longest = most > std::numeric_limits<std::int64_t>::max() / kMostParts
                                     ? std::numeric_limits<std::int64_t>::max()
                                     : most * kMostParts;
    if (const std::optional<std::int64_t> size = partSizeWithin(most, longest, headerName)) return {*size, ""};
    return {0, tooSmallForHeader(most)};
}

std::string tooManyPartsAdvice(const std::string& file, std::int64_t partSize) {
    const std::optional<std::int64_t> length = RegularFileLength(file);
    return length ? tooManyPartsAdvice(*length, partSize) : "";
}

std::string tooManyPartsAdvice(std::int64_t length, std::int64_t partSize) {
    if (partSize < 1 || length <= partSize || length / partSize < kMostParts) return "";
    const std::int64_t smallest = smallestPartSizeWithinLimit(length);
    return "El tamaño más pequeño que se acepta es " + withCommas(smallest) +
           " bytes (-s " + std::to_string(smallest) + ").";
}

}  // namespace zelvo::cli
