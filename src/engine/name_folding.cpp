#include "engine/name_folding.h"

#include <unicode/uchar.h>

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
        appendUtf8(folded, static_cast<char32_t>(u_foldCase(static_cast<UChar32>(character->codePoint),
                                                            U_FOLD_CASE_DEFAULT)));
        at += character->length;
    }
    return folded;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); }

}  // namespace zelvo
