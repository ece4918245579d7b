/*
 * Tests for the part header and its helpers. BuildPartHeader writes five-byte markers around a
 * four-byte CRC field, the name, the total size and the part size, and ParsePartHeader reads that
 * back or refuses it. The name field holds Windows-1252 when that code page can hold the name and
 * UTF-8 otherwise, and NameFromField picks the reading on the way back. Part paths, digit grouping
 * and the step sizes ChunkLength picks for a remaining length are checked too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/chunk_ladder.h"
#include "engine/part_format.h"
#include "engine/join.h"
#include "engine/text_helpers.h"
#include "engine/windows1252.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

// Turns a header string into a byte vector so it compares against byte tables and gtest prints any
// mismatch byte by byte.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(PartFormat, HeaderOfTheExampleIsByteForByte) {
    const std::vector<std::uint8_t> expected{
        0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x07, 0x00, 0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x61, 0x2E,
        0x74, 0x78, 0x74, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x32, 0x35, 0x30, 0x30, 0x30, 0x30, 0x30, 0x3F,
        0x3F, 0x3F, 0x3F, 0x3F, 0x31, 0x30, 0x34, 0x38, 0x35, 0x37, 0x36, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};
    // The expected bytes are the whole header. ParsePartHeader reports its length as 48, and
    // kNoCrcField reads back as 7.
    std::string header = BuildPartHeader(kNoCrcField, "a.txt", 2500000, 1048576);
    EXPECT_EQ(bytesOf(header), expected);

    // Bytes after the header stand for part data: they must be ignored, so headerLength stays 48
    // and does not grow to the whole string.
    auto parsed = ParsePartHeader(header + "DATA");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->crcField, 7);
    EXPECT_EQ(parsed->name, "a.txt");
    EXPECT_EQ(parsed->size, 2500000);
    EXPECT_EQ(parsed->partSize, 1048576);
    EXPECT_EQ(parsed->headerLength, 48);
}

// The field is the signed 32-bit CRC made positive, then written little-endian. For 0xFFFFFFFF, -1
// becomes 1, giving 01 00 00 00. For 0xCBF43926, 0x100000000 - 0xCBF43926 = 0x340BC6DA, written DA
// C6 0B 34.
TEST(PartFormat, CrcFieldIsTheAbsoluteValueLittleEndian) {
    struct Case { std::uint32_t crc; std::vector<std::uint8_t> field; };
    for (const Case& c : {Case{0xCBF43926u, {0xDA, 0xC6, 0x0B, 0x34}},
                          Case{0x12345678u, {0x78, 0x56, 0x34, 0x12}},
                          Case{0xFFFFFFFFu, {0x01, 0x00, 0x00, 0x00}},
                          Case{0x80000000u, {0x00, 0x00, 0x00, 0x80}},
                          Case{0x7FFFFFFFu, {0xFF, 0xFF, 0xFF, 0x7F}}}) {
        std::string header = BuildPartHeader(CrcFieldValue(c.crc), "x", 2, 1);
        // The CRC field starts after the first five-byte marker, at bytes 5 to 8.
        EXPECT_EQ(bytesOf(header.substr(5, 4)), c.field) << std::hex << c.crc;
        auto parsed = ParsePartHeader(header);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->crcField, CrcFieldValue(c.crc));
    }
}

// Each case alters one part of an otherwise valid header laid out as marker, CRC, marker, name,
// marker, size, marker, part size, marker.
TEST(PartFormat, CorruptHeadersAreRefused) {
    const std::string m = "?????";
    const std::string crc = std::string("\x07\0\0\0", 4);
    auto header = [&](const std::string& name, const std::string& size, const std::string& part) {
        return m + crc + m + name + m + size + m + part + m;
    };
    struct Case { const char* why; std::string bytes; };
    // Names that are blank, empty, "." or "..", or that hold a slash, backslash or NUL, are
    // refused along with bad numbers. A size field takes at most 19 digits and must fit in a
    // signed 64-bit value, so 19 nines (above 9223372036854775807) fails. Twenty digits fail even
    // when the value is small. The last case has 260 + 29 + 2 + 1 = 292 bytes, past the 280-byte
    // limit.
    const std::vector<Case> cases{
        {"empty file", ""},
        {"blank name", header("   ", "10", "5")},
        {"empty name", header("", "10", "5")},
        {"slash in name", header("../evil", "10", "5")},
        {"backslash in name", header("a\\b", "10", "5")},
        {"NUL in name", header(std::string("a\0b", 3), "10", "5")},
        {"dot", header(".", "10", "5")},
        {"dot dot", header("..", "10", "5")},
        {"size not a number", header("a", "1x", "5")},
        {"size with sign", header("a", "-10", "5")},
        {"size empty", header("a", "", "5")},
        {"size beyond 63 bits", header("a", "9223372036854775808", "5")},
        {"size of 19 nines", header("a", "9999999999999999999", "5")},
        {"size of 20 digits", header("a", "00000000000000000010", "5")},
        {"part size beyond 63 bits", header("a", "10", "18446744073709551616")},
        {"part size too long", header("a", "10", "123456789012345678901")},
        {"fourth marker missing", m + crc + m + "a" + m + "10" + m + "5"},
        {"header beyond 280 bytes", header(std::string(260, 'n'), "10", "5")},
    };
    for (const Case& c : cases) EXPECT_FALSE(ParsePartHeader(c.bytes)) << c.why;
}

// Sizes are written in decimal with no padding, whatever their width, up to the largest signed
// 64-bit value.
TEST(PartFormat, SizeFieldsHoldLengthsOfAnyWidth) {
    // Up to 2,147,483,647 the fields are what older readers know; beyond, our own extension.
    struct Case { std::int64_t size, partSize; const char* sizeField; const char* partSizeField; };
    for (const Case& c : {Case{2147483647, 1447034, "2147483647", "1447034"},
                          Case{2147483648, 2147483647, "2147483648", "2147483647"},
                          Case{5368709120, 4294967295, "5368709120", "4294967295"},
                          Case{3221225472, 1073741824, "3221225472", "1073741824"},
                          Case{9223372036854775807, 9223372036854775806, "9223372036854775807",
                               "9223372036854775806"}}) {
        std::string header = BuildPartHeader(kNoCrcField, "x.iso", c.size, c.partSize);
        // With the five-byte name "x.iso", the size field starts at byte 5 + 4 + 5 + 5 + 5 = 24.
        EXPECT_EQ(header.substr(24), std::string(c.sizeField) + "?????" + c.partSizeField + "?????") << c.size;
        auto parsed = ParsePartHeader(header + "DATA");
        ASSERT_TRUE(parsed) << c.size;
        EXPECT_EQ(parsed->size, c.size);
        EXPECT_EQ(parsed->partSize, c.partSize);
        EXPECT_EQ(parsed->headerLength, static_cast<std::int64_t>(header.size()));
    }
    // The reader takes any 1 to 19 digits, leading zeros included.
    const std::string m = "?????";
    const std::string crc = std::string("\x07\0\0\0", 4);
    // Both fields have 19 digits with leading zeros. That is within the limit, unlike the 20-digit
    // case refused above.
    auto parsed = ParsePartHeader(m + crc + m + "a" + m + "0000000000000000010" + m + "0000000004294967295" + m);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size, 10);
    EXPECT_EQ(parsed->partSize, 4294967295);
}

// The bytes where the first marker goes are overwritten, and the header still parses: the reader
// never checks them. Leading, inner and trailing blanks in the name survive.
TEST(PartFormat, ReaderSkipsTheFirstFiveBytesAndKeepsBlanksInTheName) {
    std::string header = BuildPartHeader(1234, " a b ", 2147483647, 1);
    header.replace(0, 5, "XXXXX");
    auto parsed = ParsePartHeader(header);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, " a b ");
    EXPECT_EQ(parsed->size, 2147483647);
    EXPECT_EQ(parsed->crcField, 1234);
}

TEST(PartFormat, HeaderExactlyAt280BytesIsReadable) {
    // The fixed bytes are five markers of 5 plus a CRC field of 4, 29 in all. The sizes "10" and
    // "5" take 3 more, leaving 248 bytes for the name and exactly 280 in total.
    std::string name(280 - 29 - 2 - 1, 'n');
    std::string header = BuildPartHeader(7, name, 10, 5);
    ASSERT_EQ(header.size(), 280u);
    // Trailing bytes past the 280-byte window do not affect a header that ends exactly at the
    // limit.
    auto parsed = ParsePartHeader(header + "more");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->headerLength, 280);
}

TEST(PartFormat, ReadPartHeaderReadsPart0OnDisk) {
    test::TempDir dir;
    test::writeFile(dir.file("x.0"), bytesOf(BuildPartHeader(7, "café.txt", 3, 2) + "ab"));
    auto parsed = ReadPartHeader(dir.file("x.0"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "café.txt");
    // A missing file yields an empty result, not an error thrown.
    EXPECT_FALSE(ReadPartHeader(dir.file("absent.0")));
}

// Each case gives the name asked for, the bytes stored in the name field, and the name
// ParsePartHeader gives back. "?" is stored as "_", and so is any malformed byte.
TEST(NameField, Windows1252WhereItHoldsTheNameElseUtf8) {
    struct Case { const char* why; std::string name; std::string stored; std::string readBack; };
    const std::vector<Case> cases{
        {"ASCII", "plain.txt", "plain.txt", "plain.txt"},
        {"Windows-1252 accents, as older sets", "Año ñandú €.doc", "A\xF1o \xF1" "and\xFA \x80.doc",
         "Año ñandú €.doc"},
        {"Windows-1252 with a question mark", "¿qué?.txt", "\xBFqu\xE9_.txt", "¿qué_.txt"},
        {"Japanese beside Windows-1252 letters", "日本語 ü €.bin", "日本語 ü €.bin", "日本語 ü €.bin"},
        {"Greek", "Ελληνικά.txt", "Ελληνικά.txt", "Ελληνικά.txt"},
        {"Cyrillic", "Кириллица.doc", "Кириллица.doc", "Кириллица.doc"},
        {"emoji", "foto 😀.jpg", "foto 😀.jpg", "foto 😀.jpg"},
        {"UTF-8 keeps no question mark", "日本?.txt", "日本_.txt", "日本_.txt"},
        {"UTF-8 keeps no malformed byte", "日本\xFF.txt", "日本_.txt", "日本_.txt"},
        {"malformed bytes alone stay Windows-1252", "bad\xFF\xC3", "bad__", "bad__"},
        // Windows-1252 bytes that happen to be UTF-8 holding a multi-byte character are read as
        // UTF-8: the stored bytes are as older sets have them, the name read back is not.
        {"Windows-1252 bytes that form UTF-8", "Ã©tÃ©.txt", "\xC3\xA9t\xC3\xA9.txt", "été.txt"},
        // U+0085 is a control character; Windows-1252's byte 0x85 is "…".
        {"a C1 control has no Windows-1252 byte", "a\u0085b.txt", "a\xC2\x85" "b.txt", "a\u0085b.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameFieldBytes(c.name), c.stored) << c.why;
        std::string header = BuildPartHeader(kNoCrcField, c.name, 2, 1);
        // The name field starts at byte 14, after marker, CRC field and marker, and is followed
        // directly by the next marker.
        EXPECT_EQ(header.substr(14, c.stored.size() + 5), c.stored + "?????") << c.why;
        auto parsed = ParsePartHeader(header);
        ASSERT_TRUE(parsed) << c.why;
        EXPECT_EQ(parsed->name, c.readBack) << c.why;
    }
}

// A field is read as UTF-8 only when it is well formed and holds a byte above ASCII. Anything
// else, such as a sequence cut short or an encoded surrogate, is read byte by byte as
// Windows-1252.
TEST(NameField, ReaderTakesUtf8OnlyWhenWellFormedAndBeyondAscii) {
    struct Case { std::string field; std::string name; };
    for (const Case& c : {Case{"\xE9t\xE9", "été"},               // Windows-1252: not UTF-8
                          Case{"\xC3\xA9t\xC3\xA9", "été"},       // UTF-8
                          Case{"\xC3\xA9t\xE9", "Ã©té"},           // one stray byte: all Windows-1252
                          Case{"\xE6\x97\xA5", "日"},               // UTF-8
                          Case{"\xE6\x97", "æ\u2014"},              // cut short: Windows-1252
                          Case{"\xED\xA0\x80", "í\u00A0\u20AC"},   // a surrogate is not UTF-8
                          Case{"ascii", "ascii"}})
        EXPECT_EQ(NameFromField(c.field), c.name) << c.name;
}

// Each character here takes three UTF-8 bytes, so 83 of them are 249 bytes. With 29 fixed bytes
// and one-digit sizes that makes 280 bytes, and one more character makes 283, which is refused.
TEST(NameField, NamesOfOtherScriptsFitTheHeaderWindowByTheirBytes) {
    // 83 Japanese characters take 249 bytes: with two one-digit sizes the header is 280 bytes.
    std::string fits;
    for (int i = 0; i < 83; ++i) fits += "日";
    EXPECT_TRUE(ParsePartHeader(BuildPartHeader(kNoCrcField, fits, 2, 1)));
    EXPECT_FALSE(ParsePartHeader(BuildPartHeader(kNoCrcField, fits + "日", 2, 1)));
}

// The part number is appended after a dot in plain decimal, so part 10 sorts by its number and not
// by padded text.
TEST(PartFormat, PartPathsHaveNoLeadingZeros) {
    EXPECT_EQ(PartPath("/d/a.doc", 0), "/d/a.doc.0");
    EXPECT_EQ(PartPath("/d/a.doc", 10), "/d/a.doc.10");
    EXPECT_EQ(PartPath("/d/a.doc", 999), "/d/a.doc.999");
}

// Characters Windows-1252 cannot hold become "_", one per character. An emoji gives one "_", and
// each malformed UTF-8 byte gives one. "?" also becomes "_", so it never reads back.
TEST(Windows1252, ConvertsBothWays) {
    struct Case { std::string utf8; std::string stored; std::string back; };
    const std::vector<Case> cases{
        {"plain.txt", "plain.txt", "plain.txt"},
        {"Año ñandú.doc", "A\xF1o \xF1" "and\xFA.doc", "Año ñandú.doc"},
        {"€ “x” Ÿ", "\x80 \x93x\x94 \x9F", "€ “x” Ÿ"},
        {"what?.txt", "what_.txt", "what_.txt"},
        {"?????", "_____", "_____"},
        {"日本", "__", "__"},
        {"emoji😀", "emoji_", "emoji_"},
        {"bad\xFF\xC3", "bad__", "bad__"},
        {"overlong\xC0\xAF", "overlong__", "overlong__"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToWindows1252(c.utf8), c.stored) << c.utf8;
        EXPECT_EQ(FromWindows1252(ToWindows1252(c.utf8)), c.back) << c.utf8;
    }
    // The five bytes Windows-1252 leaves undefined map to the C1 controls of the same value and
    // back, so no byte is lost.
    EXPECT_EQ(FromWindows1252("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(ToWindows1252("\u0081\u008D\u008F\u0090\u009D"), "\x81\x8D\x8F\x90\x9D");
}

TEST(Windows1252, EveryByteRoundTrips) {
    // Byte 0 is skipped because the loop starts at 1, and "?" is skipped because it is stored as
    // "_". Every other byte must survive a trip through UTF-8.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == '?') continue;
        std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(ToWindows1252(FromWindows1252(one)), one) << byte;
    }
}

// Surrounding blanks are dropped before grouping, so blank-only input gives the empty string.
TEST(PonComa, GroupsDigitsInThrees) {
    struct Case { const char* in; const char* out; };
    for (Case c : {Case{"7", "7"}, Case{"999", "999"}, Case{"1000", "1,000"}, Case{"123456", "123,456"},
                   Case{"1474560", "1,474,560"}, Case{"2147483647", "2,147,483,647"},
                   Case{" 1447034 ", "1,447,034"}, Case{"0", "0"}, Case{"", ""}, Case{"   ", ""}})
        EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}

// Repeatedly takes ChunkLength of what is left and subtracts it. Every step in the table is at
// least 1 for a length of 1 or more, so the loop ends.
std::vector<std::int64_t> ladderOf(std::int64_t length) {
    std::vector<std::int64_t> chunks;
    for (std::int64_t toGo = length; toGo > 0; toGo -= chunks.back()) chunks.push_back(ChunkLength(toGo));
    return chunks;
}

// ChunkLength returns the largest of 1, 32, 64, 256, 512, 1024, 8192, 16384, 65536, 131072, 262144
// and 524288 that does not exceed what is left.
TEST(ChunkLadder, StepsAndWholeSequences) {
    struct Step { std::int64_t toGo, chunk; };
    for (Step s : {Step{1, 1}, Step{31, 1}, Step{32, 32}, Step{63, 32}, Step{64, 64}, Step{255, 64},
                   Step{256, 256}, Step{511, 256}, Step{512, 512}, Step{1023, 512}, Step{1024, 1024},
                   Step{8191, 1024}, Step{8192, 8192}, Step{16383, 8192}, Step{16384, 16384},
                   Step{65535, 16384}, Step{65536, 65536}, Step{131071, 65536}, Step{131072, 131072},
                   Step{262143, 131072}, Step{262144, 262144}, Step{524287, 262144},
                   Step{524288, 524288}, Step{2147483647, 524288}})
        EXPECT_EQ(ChunkLength(s.toGo), s.chunk) << s.toGo;

    // For 1447034: two 524288 steps leave 398458. Then 262144 leaves 136314, 131072 leaves 5242,
    // five 1024 steps leave 122, 64 leaves 58, 32 leaves 26, and 26 steps of 1 finish it.
    std::vector<std::int64_t> preset{524288, 524288, 262144, 131072, 1024, 1024, 1024, 1024, 1024, 64, 32};
    preset.insert(preset.end(), 26, 1);
    EXPECT_EQ(ladderOf(1447034), preset);
    EXPECT_EQ(ladderOf(1048576), (std::vector<std::int64_t>{524288, 524288}));
    EXPECT_EQ(ladderOf(1000000), (std::vector<std::int64_t>{524288, 262144, 131072, 65536, 16384, 512, 64}));
    // 100 takes 64, then 32 from 36, then four steps of 1.
    EXPECT_EQ(ladderOf(100), (std::vector<std::int64_t>{64, 32, 1, 1, 1, 1}));
    // 40000 takes two of 16384, seven of 1024 and one of 64, which is 10 steps.
    EXPECT_EQ(ladderOf(40000).size(), 10u);
    // 4095 takes 3 + 1 + 1 + 3 + 1 + 31 = 40 steps, the trailing 31 being single bytes.
    EXPECT_EQ(ladderOf(4095).size(), 40u);
}

}  // namespace
}  // namespace zelvo
