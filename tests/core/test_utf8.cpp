/*
 * Checks DecodeUtf8At, which takes a text and a byte offset and gives an optional holding the code
 * point and the byte length of the character there. Well-formed characters of every encoded length
 * are decoded at the edges of their ranges, reading starts at the given offset and ends cleanly at
 * the end of the text, and each kind of ill-formed sequence yields no value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/utf8.h"

namespace zelvo {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, DecodesEachWellFormedLengthAtTheBoundaries) {
    struct Case { std::string_view bytes; char32_t codePoint; };
    // The sv suffix keeps the embedded NUL; from a plain char pointer the view would have length
    // zero and the case would test nothing.
    for (Case c : {Case{"\x00"sv, 0x00},
                   Case{"\x7F", 0x7F},
                   Case{"\xC2\x80", 0x80},
                   Case{"\xC3\xB1", 0xF1},
                   Case{"\xDF\xBF", 0x7FF},
                   Case{"\xE0\xA0\x80", 0x800},
                   Case{"\xE2\x82\xAC", 0x20AC},
                   Case{"\xED\x9F\xBF", 0xD7FF},
                   Case{"\xEE\x80\x80", 0xE000},
                   Case{"\xEF\xBF\xBF", 0xFFFF},
                   Case{"\xF0\x90\x80\x80", 0x10000},
                   Case{"\xF0\x9F\x98\x80", 0x1F600},
                   Case{"\xF4\x8F\xBF\xBF", 0x10FFFF}}) {
        // Bytes after the character are left for the next read.
        const std::string text = std::string(c.bytes) + "\xC3\xB1";
        // A valid character follows each case, so the reported length must count only the
        // character's own bytes.
        const auto character = DecodeUtf8At(text, 0);
        // The failure message prints the code point in hex to name the case.
        ASSERT_TRUE(character.has_value()) << std::hex << std::uint32_t{c.codePoint};
        EXPECT_EQ(character->codePoint, c.codePoint);
        EXPECT_EQ(character->length, c.bytes.size()) << std::hex << std::uint32_t{c.codePoint};
    }
}

TEST(Utf8, ReadsAtTheGivenPosition) {
    // The literal is split so that b is not read as another hex digit of the escape before it; a
    // is at offset 0, the three-byte character at 1 to 3, b at 4.
    const std::string_view text = "a\xE2\x82\xAC" "b";
    const auto euro = DecodeUtf8At(text, 1);
    ASSERT_TRUE(euro.has_value());
    EXPECT_EQ(euro->codePoint, U'\u20AC');
    EXPECT_EQ(euro->length, 3u);
    const auto b = DecodeUtf8At(text, 4);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->codePoint, U'b');
    // Offset 5 is the end of the text, and an empty text has nothing at 0: both give no value.
    EXPECT_FALSE(DecodeUtf8At(text, 5).has_value());
    EXPECT_FALSE(DecodeUtf8At("", 0).has_value());
}

TEST(Utf8, RefusesEveryIllFormedSequence) {
    struct Case { const char* what; std::string_view bytes; };
    // As above, the literal holding "A" is split so A is not taken as a hex digit of the escape.
    for (Case c : {Case{"lone continuation", "\x80"},
                   Case{"last continuation", "\xBF"},
                   Case{"overlong two-byte lead C0", "\xC0\xAF"},
                   Case{"overlong two-byte lead C1", "\xC1\xBF"},
                   Case{"overlong three-byte", "\xE0\x9F\xBF"},
                   Case{"overlong four-byte", "\xF0\x8F\xBF\xBF"},
                   Case{"first surrogate", "\xED\xA0\x80"},
                   Case{"last surrogate", "\xED\xBF\xBF"},
                   Case{"just past U+10FFFF", "\xF4\x90\x80\x80"},
                   Case{"lead F5", "\xF5\x80\x80\x80"},
                   Case{"lead F7", "\xF7\xBF\xBF\xBF"},
                   Case{"lead F8", "\xF8\x88\x80\x80\x80"},
                   Case{"lead FF", "\xFF"},
                   Case{"two-byte cut short", "\xC3"},
                   Case{"three-byte cut short", "\xE2\x82"},
                   Case{"four-byte cut short", "\xF0\x9F\x98"},
                   Case{"ASCII in place of a continuation", "\xC3" "A"},
                   Case{"lead in place of a continuation", "\xE2\xC3\xB1"},
                   Case{"bad last continuation", "\xF0\x9F\x98\x41"}}) {
        // Each sequence is decoded from offset 0 and must give no value at all.
        EXPECT_FALSE(DecodeUtf8At(c.bytes, 0).has_value()) << c.what;
    }
}

}  // namespace
}  // namespace zelvo
