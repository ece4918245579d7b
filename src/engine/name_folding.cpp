#include "engine/name_folding.h"

#include <locale.h>
#include <wctype.h>

#include "engine/utf8.h"

namespace zelvo {

namespace {

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A character's upper case, then that one's lower case, as glibc's built-in C.UTF-8 locale maps
// them (a fixed locale, whatever the user's): the simple mappings of Unicode's character data,
// which case-insensitive file systems compare by. ASCII alone where the locale is missing.
char32_t foldCharacter(char32_t c) {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8) return c < 0x80 && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return static_cast<char32_t>(::towlower_l(::towupper_l(static_cast<wint_t>(c), utf8), utf8));
}

}  // namespace

std::string FoldCase(const std::string& name) {
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto character = DecodeUtf8At(name, at);
        if (!character) {
            folded += name[at++];
            continue;
        }
        appendUtf8(folded, foldCharacter(character->codePoint));
        at += character->length;
    }
    return folded;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); }

}  // namespace zelvo
