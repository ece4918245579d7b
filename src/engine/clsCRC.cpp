#include "engine/clsCRC.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "engine/crc32.h"
#include "engine/windows1252.h"

namespace zelvo {
namespace {

// CRC-16/XMODEM (polynomial 0x1021, not reflected), one entry per byte value.
constexpr std::array<std::uint16_t, 256> makeCrc16Table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned k = i << 8;
        unsigned c = 0;
        for (int bit = 0; bit < 8; ++bit) {
            c = ((c ^ k) & 0x8000u) ? (c << 1) ^ 0x1021u : c << 1;
            k <<= 1;
        }
        table[i] = static_cast<std::uint16_t>(c);
    }
    return table;
}
constexpr std::array<std::uint16_t, 256> kCrc16Table = makeCrc16Table();

std::uint32_t crc16Update(std::uint32_t reg, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes)
        reg = ((reg << 8) & 0xFFFFu) ^ kCrc16Table[((reg >> 8) ^ b) & 0xFFu];
    return reg;
}

// crc32Update works on the finished (complemented) form; the register is kept without the
// final complement.
std::uint32_t crc32Register(std::uint32_t reg, std::span<const std::uint8_t> bytes) {
    return ~crc32Update(~reg, bytes.data(), bytes.size());
}

// Large enough to keep the CRC-32 at memory speed, small enough to stay in the cache.
constexpr std::size_t kFileBufferSize = 256 * 1024;

std::error_code lastError() { return {errno, std::generic_category()}; }

// Reads up to length bytes, retrying interrupted calls; 0 at the end of the file, -1 on error.
ssize_t readRetrying(int fd, std::uint8_t* buffer, std::size_t length) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, length);
    } while (n < 0 && errno == EINTR);
    return n;
}

// The text as Windows-1252 bytes. The header converter turns "?" into "_" to protect its
// markers; a checksum must see "?" itself, so the pieces between question marks are converted
// one by one.
std::string textBytes(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (;;) {
        std::size_t mark = utf8.find('?');
        bytes += ToWindows1252(std::string(utf8.substr(0, mark)));
        if (mark == std::string_view::npos) return bytes;
        bytes += '?';
        utf8.remove_prefix(mark + 1);
    }
}

}  // namespace

clsCRC::clsCRC() { Algorithm(1); }

std::int32_t clsCRC::AddBytes(std::span<const std::uint8_t> ByteArray) {
    if (crc32Selected_)
        crc32Register_ = crc32Register(crc32Register_, ByteArray);
    else
        crc16Register_ = crc16Update(crc16Register_, ByteArray);
    return Value();
}

std::int32_t clsCRC::AddString(std::string_view Text) {
    const std::string bytes = textBytes(Text);
    return AddBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::int32_t clsCRC::Algorithm() const { return crc32Selected_ ? -1 : 0; }

void clsCRC::Algorithm(std::int32_t New_Value) {
    crc32Selected_ = New_Value != 0;
    Clear();
}

std::int32_t clsCRC::CalculateBytes(std::span<const std::uint8_t> ByteArray) {
    Clear();
    return AddBytes(ByteArray);
}

FileChecksum clsCRC::CalculateFile(const std::string& Filename) {
    FileChecksum result;
    int fd = ::open(Filename.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = lastError();
        return result;
    }
    struct stat info {};
    bool empty = false;
    std::uint32_t reg = 0;
    if (::fstat(fd, &info) != 0)
        result.error = lastError();
    else if (S_ISDIR(info.st_mode))
        result.error = std::make_error_code(std::errc::is_a_directory);
    else if (info.st_size == 0)
        empty = true;
    else
        result.error = feedFile(fd, reg);
    if (::close(fd) != 0 && !result.error) result.error = lastError();
    if (result.failed() || empty) return result;
    Clear();
    (crc32Selected_ ? crc32Register_ : crc16Register_) = reg;
    result.value = Value();
    return result;
}

std::error_code clsCRC::feedFile(int fd, std::uint32_t& reg) const {
    reg = crc32Selected_ ? 0xFFFFFFFFu : 0;
    auto buffer = std::make_unique<std::uint8_t[]>(kFileBufferSize);
    ssize_t n;
    while ((n = readRetrying(fd, buffer.get(), kFileBufferSize)) > 0) {
        std::span<const std::uint8_t> piece(buffer.get(), static_cast<std::size_t>(n));
        reg = crc32Selected_ ? crc32Register(reg, piece) : crc16Update(reg, piece);
    }
    return n < 0 ? lastError() : std::error_code{};
}

std::int32_t clsCRC::CalculateString(std::string_view Text) {
    Clear();
    return AddString(Text);
}

std::int32_t clsCRC::Value() const {
    if (crc32Selected_) return static_cast<std::int32_t>(~crc32Register_);
    return static_cast<std::int32_t>(crc16Register_ & 0xFFFFu);
}

void clsCRC::Value(std::int32_t New_Value) {
    if (crc32Selected_)
        crc32Register_ = static_cast<std::uint32_t>(New_Value);
    else
        crc16Register_ = static_cast<std::uint32_t>(New_Value);
}

void clsCRC::Clear() {
    crc16Register_ = 0;
    crc32Register_ = 0xFFFFFFFFu;
}

}  // namespace zelvo
