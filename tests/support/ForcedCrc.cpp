#include "support/ForcedCrc.h"

#include <array>

#include "engine/crc32.h"
#include "support/TempDir.h"

namespace zelvo::test {
namespace {

std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t value = n;
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        table[n] = value;
    }
    return table;
}

}  // namespace

std::vector<std::uint8_t> bytesWithCrc(std::size_t length, std::uint32_t crc, std::uint32_t seed) {
    static const std::array<std::uint32_t, 256> table = crcTable();
    std::vector<std::uint8_t> bytes = randomBytes(length - 4, seed);
    // The register before the last four bytes, and the one the wanted CRC-32 ends with.
    const std::uint32_t before = ~crc32Update(0, bytes.data(), bytes.size());
    std::uint32_t register_ = ~crc;
    // Each table entry has its own top byte, so every step backwards is determined by it.
    for (int step = 0; step < 4; ++step) {
        std::uint32_t index = 0;
        while ((table[index] >> 24) != (register_ >> 24)) ++index;
        register_ = ((register_ ^ table[index]) << 8) | index;
    }
    const std::uint32_t solved = register_ ^ before;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(solved >> (8 * i)));
    return bytes;
}

}  // namespace zelvo::test
