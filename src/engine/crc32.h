// The zlib CRC-32 (CRC-32/ISO-HDLC), on the fastest implementation this build has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelvo {

// Continues a CRC-32: start with 0, pass the previous result to go on. crc32Update(0, "123456789", 9)
// is 0xCBF43926; an empty buffer returns crc unchanged.
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t length);

}  // namespace zelvo
