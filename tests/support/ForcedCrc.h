// Files of a chosen CRC-32, for the checksums the part header cannot record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvo::test {

// length (at least 4) pseudo-random bytes whose CRC-32 is crc: the last four bytes are solved
// for it, running the CRC's table steps backwards from crc.
std::vector<std::uint8_t> bytesWithCrc(std::size_t length, std::uint32_t crc, std::uint32_t seed = 1);

}  // namespace zelvo::test
