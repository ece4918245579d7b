// Reading UTF-8 one character at a time, shared by the name conversions and the text helpers
// of the window and the desktop files.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zelvo {

// One decoded character: its code point and the bytes its UTF-8 form takes (1 to 4).
struct Utf8Character {
    char32_t codePoint;
    std::size_t length;
};

// The character whose UTF-8 form starts at text[at]. Nothing when at is past the end or the
// bytes there are not well-formed UTF-8: a lead byte outside 0x00-0x7F and 0xC2-0xF4, a missing
// or wrong continuation byte (the text ending inside the sequence included), an overlong form,
// a surrogate (U+D800 to U+DFFF) or a code point beyond U+10FFFF.
std::optional<Utf8Character> DecodeUtf8At(std::string_view text, std::size_t at);

}  // namespace zelvo
