// CRC-32 (zlib's) and CRC-16/XMODEM over byte arrays, texts and whole files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace zelvo {

// What CalculateFile gives: the checksum, nothing for an empty file, or the failure.
struct FileChecksum {
    // The checksum as Value reports it; empty for an empty file and after a failure.
    std::optional<std::int32_t> value;
    // Set when the file could not be opened, examined, read or closed.
    std::error_code error;

    bool failed() const { return static_cast<bool>(error); }
};

// One checksum computation. A new object has CRC-32 selected and reports Value 0.
// Both registers exist side by side; the selected algorithm decides which one is used.
class clsCRC {
public:
    clsCRC();

    // Feeds ByteArray into the selected register, continuing the running value; returns Value.
    // An empty array changes nothing.
    std::int32_t AddBytes(std::span<const std::uint8_t> ByteArray);

    // Feeds Text (UTF-8) as Windows-1252 bytes, one byte per character; returns Value.
    // A character without a Windows-1252 byte counts as "_".
    std::int32_t AddString(std::string_view Text);

    // -1 while CRC-32 is selected, 0 while CRC-16 is.
    std::int32_t Algorithm() const;
    // 0 selects CRC-16, anything else CRC-32; then Clear, even when nothing changed.
    void Algorithm(std::int32_t New_Value);

    // Clear, then AddBytes.
    std::int32_t CalculateBytes(std::span<const std::uint8_t> ByteArray);

    // The checksum of the whole file, read in bounded pieces (memory does not grow with the
    // file). An empty file gives an empty value and leaves the registers as they were; a file
    // that cannot be opened or read gives an empty value with error set, and also leaves the
    // registers as they were. On success the register holds the file's checksum.
    FileChecksum CalculateFile(const std::string& Filename);

    // Clear, then AddString.
    std::int32_t CalculateString(std::string_view Text);

    // CRC-32: the complement of the register as a signed number (0x80000000 and above come out
    // negative). CRC-16: the low 16 bits of its register (0 to 65535).
    std::int32_t Value() const;
    // Stores New_Value as it is into the selected register: with CRC-32 selected Value then
    // reads ~New_Value, with CRC-16 selected New_Value & 0xFFFF.
    void Value(std::int32_t New_Value);

    // CRC-16 register to 0 and CRC-32 register to 0xFFFFFFFF, whichever is selected.
    void Clear();

private:
    // Runs the selected algorithm from its cleared state over everything left to read in fd.
    std::error_code feedFile(int fd, std::uint32_t& reg) const;

    bool crc32Selected_ = true;
    std::uint32_t crc16Register_ = 0;
    std::uint32_t crc32Register_ = 0xFFFFFFFFu;  // kept un-complemented
};

}  // namespace zelvo
