/*
 * Writes and reads part 0's header. BuildPartHeader lays out a marker, four CRC bytes and three
 * marker-separated fields. ParsePartHeader finds the markers after the CRC bytes, cuts the name,
 * size and part-size fields between them and checks each one. ReadPartHeader feeds it the first
 * 280 bytes of a file, so a file that cannot be read gives no header.
 */
#include "engine/part_format.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/file_io.h"
#include "engine/path_helpers.h"
#include "engine/text_helpers.h"
#include "engine/windows1252.h"

namespace zelvo {

namespace {

// The opening marker (5 bytes) plus the four CRC bytes: the search starts past them, so the first
// marker found is the one after the CRC, and markers[0] opens the name field.
constexpr std::size_t kFirstMarkerSearchStart = 9;

// The most digits a size field may have: 2^63 - 1 has 19. Older sets hold at most 10, the
// width of a signed 32-bit value; longer fields are our own extension for files beyond 2 GiB.
constexpr std::size_t kMaxSizeDigits = 19;

// A size field: 1 to 19 decimal digits, a value that fits a signed 64-bit integer.
std::optional<std::int64_t> parseSizeField(const std::string& field) {
    // Nineteen digits stay below 10^19, which fits an unsigned 64-bit value, so the loop cannot
    // overflow; "9999999999999999999" parses and is then rejected by the signed limit check.
    if (field.empty() || field.size() > kMaxSizeDigits) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// Takes bytes offset to offset+3, least significant first, the order BuildPartHeader writes the
// CRC in. ParsePartHeader calls this only after finding a marker at 9 or later, so all four bytes
// lie within text.
std::int32_t littleEndianInt32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

// Reads up to limit bytes from the start of a file; an unreadable file gives nothing.
std::string readFirstBytes(const std::string& path, std::size_t limit) {
    OpenFile file;
    if (file.openRegularForReading(path)) return "";
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    // A failed close also gives nothing; an empty result holds no marker, so ParsePartHeader
    // returns nothing.
    if (readUpTo(file, bytes.data(), limit, got) || file.close()) return "";
    bytes.resize(got);
    return bytes;
}

}  // namespace

std::string PartPath(const std::string& base, int k) { return base + "." + std::to_string(k); }

std::int32_t CrcFieldValue(std::uint32_t crc32) {
    auto value = static_cast<std::int32_t>(crc32);
    // Negating INT32_MIN would overflow a signed 32-bit value.
    if (value == std::numeric_limits<std::int32_t>::min()) return value;
    return value < 0 ? -value : value;
}

std::string HeaderNameFor(const std::string& fileName) {
    std::string name = TrimBlanks(fileName);
    std::replace(name.begin(), name.end(), '\\', '_');
    return name;
}

std::string BuildPartHeader(std::int32_t crcField, const std::string& name, std::int64_t size,
                            std::int64_t partSize) {
    std::string header = kPartMarker;
    auto crcBits = static_cast<std::uint32_t>(crcField);
    for (int i = 0; i < 4; ++i) header += static_cast<char>((crcBits >> (8 * i)) & 0xFF);
    header += kPartMarker;
    header += NameFieldBytes(name);
    header += kPartMarker;
    header += std::to_string(size);
    header += kPartMarker;
    header += std::to_string(partSize);
    header += kPartMarker;
    return header;
}

std::optional<PartHeader> ParsePartHeader(const std::string& firstBytes) {
    std::string text = firstBytes.substr(0, kHeaderSearchLength);
    std::array<std::size_t, 4> markers{};
    std::size_t from = kFirstMarkerSearchStart;
    for (auto& marker : markers) {
        marker = text.find(kPartMarker, from);
        if (marker == std::string::npos) return std::nullopt;
        from = marker + kPartMarkerLength;
    }
    auto field = [&](int i) {
        std::size_t start = markers[i] + kPartMarkerLength;
        return text.substr(start, markers[i + 1] - start);
    };
    std::string name = field(0);
    auto size = parseSizeField(field(1));
    auto partSize = parseSizeField(field(2));
    // The name is checked as the raw field bytes, before NameFromField converts them.
    if (!IsPlainFileName(name) || !size || !partSize) return std::nullopt;

    PartHeader header;
    header.crcField = littleEndianInt32(text, static_cast<std::size_t>(kCrcFieldOffset));
    header.name = NameFromField(name);
    header.size = *size;
    header.partSize = *partSize;
    // Data start right after the fourth marker found: markers at 9, 20, 28 and 33 give data at 33
    // + 5 = 38.
    header.headerLength = static_cast<std::int64_t>(from);
    return header;
}

std::optional<PartHeader> ReadPartHeader(const std::string& part0Path) {
    return ParsePartHeader(readFirstBytes(part0Path, kHeaderSearchLength));
}

}  // namespace zelvo
