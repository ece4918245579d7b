// The part-set format: part names and part 0's header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>


namespace zelvo {

// Part 0's header as a reader finds it. Texts are UTF-8 (stored as Windows-1252, or as UTF-8
// when Windows-1252 cannot hold them; see windows1252.h).
struct PartHeader {
    std::int32_t crcField = 0;      // >= 700: a recorded CRC-32; below: none
    std::string name;               // the original file's name, as stored (not trimmed)
    std::int64_t size = 0;          // the original file's length
    std::int64_t partSize = 0;      // length of every middle part
    std::int64_t headerLength = 0;  // H: part 0's data start at this offset
};

inline constexpr char kPartMarker[] = "?????";
inline constexpr std::size_t kPartMarkerLength = 5;
// A reader looks for the header in this many first bytes of part 0.
inline constexpr std::size_t kHeaderSearchLength = 280;
inline constexpr std::int64_t kCrcFieldOffset = 5;
// The CRC field of a set cut without a checksum; readers take anything below 700 as "none".
inline constexpr std::int32_t kNoCrcField = 7;
inline constexpr std::int32_t kLowestCrcField = 700;
// A set has at most this many parts, numbered from 0 to kMostParts - 1.
inline constexpr int kMostParts = 1000;

// Part k of a set: base + "." + k, k in decimal without leading zeros.
std::string PartPath(const std::string& base, int k);

// The CRC field for a CRC-32: its absolute value taken as a signed 32-bit integer
// (0xCBF43926 gives 0x340BC6DA); 0x80000000, which has no positive counterpart, stays as it is.
std::int32_t CrcFieldValue(std::uint32_t crc32);

// The name part 0's header records for a file called fileName: blanks trimmed at both ends, "_"
// for every "\", which readers would take as a folder separator.
std::string HeaderNameFor(const std::string& fileName);

// Part 0's header bytes for a name given in UTF-8 (stored by NameFieldBytes): marker, CRC field
// little-endian, marker, name, marker, size, marker, part size, marker. The sizes are written in
// decimal whatever their length; up to 2,147,483,647 they are what older readers expect.
std::string BuildPartHeader(std::int32_t crcField, const std::string& name, std::int64_t size,
                            std::int64_t partSize);

// The header found in the first bytes of a part 0 (only the first 280 are looked at); nothing
// when it is corrupt, with the checks of ReadPartHeader.
std::optional<PartHeader> ParsePartHeader(const std::string& firstBytes);

// Reads and checks the header in the first 280 bytes of part 0; nothing when it is missing,
// unreadable or corrupt (a blank name, a name that is not a plain file name, a size field that
// is not 1 to 19 digits with a value of at most 2^63 - 1, a marker missing).
std::optional<PartHeader> ReadPartHeader(const std::string& part0Path);

}  // namespace zelvo
