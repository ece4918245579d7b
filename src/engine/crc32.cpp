#include "engine/crc32.h"

#include <climits>

#ifdef ZELVO_HAVE_ISAL
#include <isa-l/crc.h>
#else
#include <zlib.h>
#endif

namespace zelvo {

std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Both libraries take lengths narrower than size_t; feed large buffers in slices.
    constexpr std::size_t slice = 1u << 30;
    while (length > 0) {
        std::size_t n = length < slice ? length : slice;
#ifdef ZELVO_HAVE_ISAL
        crc = crc32_gzip_refl(crc, bytes, static_cast<std::uint64_t>(n));
#else
        crc = static_cast<std::uint32_t>(::crc32(crc, bytes, static_cast<uInt>(n)));
#endif
        bytes += n;
        length -= n;
    }
    return crc;
}

}  // namespace zelvo
