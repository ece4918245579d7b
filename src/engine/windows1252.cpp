#include "engine/windows1252.h"

#include "engine/utf8.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zelvo {

namespace {

// Code points of the bytes 0x80 to 0x9F; the unassigned ones keep their own number.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char kReplacement = '_';

char32_t decodeByte(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// The Windows-1252 byte of a code point, or nothing when it has none.
std::optional<char> windows1252Byte(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// The Windows-1252 byte of a code point, or the replacement when it has none.
char encodeCodePoint(char32_t codePoint) {
    if (codePoint == U'?') return kReplacement;
    return windows1252Byte(codePoint).value_or(kReplacement);
}

// Whether every well-formed character of the text has a Windows-1252 byte. Malformed bytes do
// not count against it: both forms of the name field replace them alike.
bool windows1252HoldsAll(const std::string& utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto character = DecodeUtf8At(utf8, pos);
        if (character && !windows1252Byte(character->codePoint)) return false;
        pos += character ? character->length : 1;
    }
    return true;
}

// The text with "?" and every malformed byte replaced, so that it is well-formed UTF-8 without
// the marker's byte.
std::string cleanUtf8(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto character = DecodeUtf8At(utf8, pos);
        if (!character || character->codePoint == U'?') {
            out += kReplacement;
            pos += character ? character->length : 1;
            continue;
        }
        out.append(utf8, pos, character->length);
        pos += character->length;
    }
    return out;
}

// Whether the bytes are well-formed UTF-8 holding at least one character beyond ASCII.
bool isMultiByteUtf8(const std::string& bytes) {
    bool multiByte = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto character = DecodeUtf8At(bytes, pos);
        if (!character) return false;
        multiByte = multiByte || character->length > 1;
        pos += character->length;
    }
    return multiByte;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

std::string ToWindows1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // An invalid byte becomes one replacement and reading goes on at the next byte.
        const auto character = DecodeUtf8At(utf8, pos);
        out += character ? encodeCodePoint(character->codePoint) : kReplacement;
        pos += character ? character->length : 1;
    }
    return out;
}

std::string FromWindows1252(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char byte : bytes) appendUtf8(out, decodeByte(static_cast<unsigned char>(byte)));
    return out;
}

std::string NameFieldBytes(const std::string& utf8) {
    return windows1252HoldsAll(utf8) ? ToWindows1252(utf8) : cleanUtf8(utf8);
}

std::string NameFromField(const std::string& bytes) {
    return isMultiByteUtf8(bytes) ? bytes : FromWindows1252(bytes);
}

}  // namespace zelvo
