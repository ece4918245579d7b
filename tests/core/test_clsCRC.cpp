/*
 * Tests clsCRC against a table-driven reference written here, for both its CRC-32 and its 16-bit
 * CRC. Calculate* clears the register before hashing, while Add* continues from it. Setting
 * Algorithm and calling Clear reset the registers, and Value reads or seeds the register. Text is
 * hashed as its Windows-1252 bytes. CalculateFile hashes a whole file and leaves the register as
 * it was when it fails or the file is empty.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/clsCRC.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Byte-at-a-time references built from the bit-by-bit rules, independent of the class.
struct Reference {
    std::array<std::uint32_t, 256> crc32Table{};
    std::array<std::uint32_t, 256> crc16Table{};

    Reference() {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // This builds the reflected CRC-32 table. The byte is shifted right eight times and
            // XORed with 0xEDB88320 whenever the bit shifted out is 1.
            for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            crc32Table[n] = c;
            std::uint32_t k = n << 8, d = 0;
            // This builds the non-reflected CRC-16 table with polynomial 0x1021. The byte enters
            // at bit 15 through k, and d shifts left, taking the polynomial when its top bit is
            // set after mixing in k. Bits above 16 are masked off in crc16.
            for (int bit = 0; bit < 8; ++bit, k <<= 1) d = ((d ^ k) & 0x8000) ? (d << 1) ^ 0x1021 : d << 1;
            crc16Table[n] = d;
        }
    }
    std::uint32_t crc32(std::span<const std::uint8_t> bytes) const {
        // The register starts at all ones and the result is complemented, so an empty input gives
        // 0.
        std::uint32_t reg = 0xFFFFFFFFu;
        for (std::uint8_t b : bytes) reg = (reg >> 8) ^ crc32Table[(reg ^ b) & 0xFF];
        return ~reg;
    }
    std::uint32_t crc16(std::span<const std::uint8_t> bytes) const {
        // The register starts at 0 and has no final complement, so an empty input also gives 0.
        // Each byte indexes the table together with the register's high byte.
        std::uint32_t reg = 0;
        for (std::uint8_t b : bytes) reg = ((reg << 8) & 0xFFFF) ^ (crc16Table[((reg >> 8) ^ b) & 0xFF] & 0xFFFF);
        return reg & 0xFFFF;
    }
};

const Reference& reference() {
    static const Reference r;
    return r;
}

TEST(clsCRC, ReferenceTableHasThePublishedEntries) {
    EXPECT_EQ(reference().crc32Table[0], 0u);
    EXPECT_EQ(reference().crc32Table[1], 0x77073096u);
    EXPECT_EQ(reference().crc32Table[128], 0xEDB88320u);
    EXPECT_EQ(reference().crc32Table[255], 0x2D02EF8Du);
}

TEST(clsCRC, CheckValues) {
    struct Case { std::int32_t algorithm; const char* text; std::int32_t value; };
    const Case cases[] = {
        {1, "", 0},
        {0, "", 0},
        {1, "abc", 891568578},           // 0x352441C2
        {0, "abc", 40406},               // 0x9DD6
        {1, "123456789", -873187034},    // 0xCBF43926, negative as a signed number
        {0, "123456789", 12739},         // 0x31C3
        {7, "123456789", -873187034},    // any nonzero value selects CRC-32
    };
    // Each case is checked three ways: the value returned, Value() afterwards, and CalculateBytes
    // on the same ASCII bytes.
    for (const Case& c : cases) {
        clsCRC crc;
        crc.Algorithm(c.algorithm);
        EXPECT_EQ(crc.CalculateString(c.text), c.value) << c.algorithm << " " << c.text;
        EXPECT_EQ(crc.Value(), c.value) << c.algorithm << " " << c.text;
        EXPECT_EQ(crc.CalculateBytes(bytesOf(c.text)), c.value) << c.algorithm << " " << c.text;
    }
}

TEST(clsCRC, TextsAreHashedAsWindows1252Bytes) {
    struct Case { const char* what; std::string utf8; std::vector<std::uint8_t> bytes; };
    const Case cases[] = {
        {"accented letters, one byte each", "informé ñ", {'i', 'n', 'f', 'o', 'r', 'm', 0xE9, ' ', 0xF1}},
        {"euro sign", "€5", {0x80, '5'}},
        {"question marks stay", "¿qué?", {0xBF, 'q', 'u', 0xE9, '?'}},
        {"no Windows-1252 byte", "a\u4E2Db", {'a', '_', 'b'}},
    };
    // Each text's CRC must equal the CRC of the listed bytes under both algorithms, so one
    // character converted wrongly changes the result.
    for (const Case& c : cases) {
        for (std::int32_t algorithm : {0, 1}) {
            clsCRC text, bytes;
            text.Algorithm(algorithm);
            bytes.Algorithm(algorithm);
            EXPECT_EQ(text.CalculateString(c.utf8), bytes.CalculateBytes(c.bytes)) << c.what;
        }
    }
}

TEST(clsCRC, NewObjectHasCrc32SelectedAndReportsZero) {
    clsCRC crc;
    // Reading Algorithm gives -1 for the CRC-32 selection, both after construction and after
    // Algorithm(1), and 0 for the 16-bit one.
    EXPECT_EQ(crc.Algorithm(), -1);
    EXPECT_EQ(crc.Value(), 0);
    crc.Algorithm(0);
    EXPECT_EQ(crc.Algorithm(), 0);
    EXPECT_EQ(crc.Value(), 0);
    crc.Algorithm(1);
    EXPECT_EQ(crc.Algorithm(), -1) << "the read gives -1, not the value that was set";
}

TEST(clsCRC, AddContinuesAndCalculateStartsAfresh) {
    for (std::int32_t algorithm : {0, 1}) {
        clsCRC whole;
        whole.Algorithm(algorithm);
        const std::int32_t abc = whole.CalculateString("abc");

        clsCRC pieces;
        pieces.Algorithm(algorithm);
        pieces.CalculateBytes(bytesOf("ab"));
        EXPECT_EQ(pieces.AddBytes(bytesOf("c")), abc) << algorithm;
        EXPECT_EQ(pieces.AddString(""), abc) << algorithm << ": empty text changes nothing";
        EXPECT_EQ(pieces.AddBytes({}), abc) << algorithm << ": empty array changes nothing";
        EXPECT_EQ(pieces.CalculateString("abc"), abc) << algorithm << ": no carry-over";
        pieces.AddString("x");
        // After "x" is added, CalculateString("") still gives 0, so the register is cleared even
        // when the input is empty.
        EXPECT_EQ(pieces.CalculateString(""), 0) << algorithm;
    }
}

TEST(clsCRC, SettingTheAlgorithmClearsBothRegisters) {
    clsCRC crc;
    crc.AddString("ab");
    crc.Algorithm(1);  // the same algorithm again still clears
    // 891568578 and 40406 are the two checksums of "abc", as in CheckValues. They come out only if
    // the earlier "ab" was cleared.
    EXPECT_EQ(crc.AddString("abc"), 891568578);
    crc.Algorithm(0);
    crc.AddString("ab");
    crc.Algorithm(0);
    EXPECT_EQ(crc.AddString("abc"), 40406);

    // Clear resets the register that is not selected too.
    crc.Algorithm(1);
    crc.AddString("ab");
    crc.Algorithm(0);
    crc.AddString("zz");
    crc.Clear();
    crc.Algorithm(1);
    EXPECT_EQ(crc.Value(), 0);
}

TEST(clsCRC, ValueIsStoredUncomplemented) {
    struct Case { std::int32_t algorithm, stored, read; };
    // For CRC-32, Value() reads the complement of what was stored, so 0 reads as -1. For the
    // 16-bit CRC it reads only the low 16 bits.
    const Case cases[] = {
        {1, 0, -1},
        {1, -1, 0},
        {1, 0x12345678, ~0x12345678},
        {0, 0x12345678, 0x5678},
        {0, -1, 0xFFFF},
    };
    for (const Case& c : cases) {
        clsCRC crc;
        crc.Algorithm(c.algorithm);
        crc.Value(c.stored);
        EXPECT_EQ(crc.Value(), c.read) << c.algorithm << " " << c.stored;
    }
    // A stored value seeds the computation: ~CRC("ab") continued with "c" gives CRC("abc").
    clsCRC crc;
    // CalculateString returns the complemented register, so complementing it again and storing it
    // restores the register as it stood after "ab".
    crc.Value(~crc.CalculateString("ab"));
    EXPECT_EQ(crc.AddString("c"), 891568578);
}

// The property a split/join lives on: any split of the input into pieces, at any length and
// alignment, gives the checksum of the whole.
TEST(clsCRC, MatchesByteAtATimeReferenceAtRandomLengthsAlignmentsAndSplits) {
    // A fixed seed gives the same lengths, offsets and pieces on every run, so a failure can be
    // reproduced.
    std::mt19937 random(20240611);
    const std::vector<std::uint8_t> pool = test::randomBytes(300000, 7);
    for (int round = 0; round < 400; ++round) {
        // The first 300 rounds keep lengths below 300. Later rounds range up to the pool size less
        // 64, so with an offset below 64 the span stays inside the pool.
        std::size_t length = random() % (round < 300 ? 300 : pool.size() - 64);
        std::size_t offset = random() % 64;
        std::span<const std::uint8_t> data(pool.data() + offset, length);
        for (std::int32_t algorithm : {0, 1}) {
            clsCRC crc;
            crc.Algorithm(algorithm);
            std::size_t at = 0;
            while (at < data.size()) {
                // Odd rounds cut pieces of 1 to 17 bytes and even rounds pieces of up to 70000.
                // The min keeps each piece within the data left, and the 1 + makes every piece
                // nonempty, so the loop ends.
                std::size_t piece = 1 + random() % std::min<std::size_t>(data.size() - at, round % 2 ? 17 : 70000);
                crc.AddBytes(data.subspan(at, piece));
                at += piece;
            }
            const std::uint32_t expected = algorithm ? reference().crc32(data) : reference().crc16(data);
            ASSERT_EQ(static_cast<std::uint32_t>(crc.Value()), expected)
                << "algorithm " << algorithm << ", length " << length << ", offset " << offset;
        }
    }
}

TEST(clsCRC, CalculateFileMatchesTheReferenceAcrossBufferBoundaries) {
    test::TempDir dir;
    // Lengths around the reading buffer's multiples and a few odd ones.
    for (std::size_t length : {1u, 3u, 4095u, 262143u, 262144u, 262145u, 1000003u}) {
        const std::vector<std::uint8_t> bytes = test::randomBytes(length, static_cast<std::uint32_t>(length));
        const std::string path = dir.file("f" + std::to_string(length));
        test::writeFile(path, bytes);
        for (std::int32_t algorithm : {0, 1}) {
            clsCRC crc;
            crc.Algorithm(algorithm);
            // Text hashed before the file must not carry into the file's checksum.
            crc.AddString("left over");
            FileChecksum result = crc.CalculateFile(path);
            ASSERT_FALSE(result.failed()) << length;
            ASSERT_TRUE(result.value.has_value()) << length;
            const std::uint32_t expected = algorithm ? reference().crc32(bytes) : reference().crc16(bytes);
            EXPECT_EQ(static_cast<std::uint32_t>(*result.value), expected) << algorithm << " " << length;
            EXPECT_EQ(crc.Value(), *result.value) << "the register holds the file's checksum";
        }
    }
}

TEST(clsCRC, CalculateFileOfAbcAndOfAnEmptyFile) {
    test::TempDir dir;
    test::writeFile(dir.file("abc"), bytesOf("abc"));
    test::writeFile(dir.file("empty"), {});
    clsCRC crc;
    EXPECT_EQ(crc.CalculateFile(dir.file("abc")).value, 891568578);

    crc.CalculateString("ab");
    const std::int32_t running = crc.Value();
    FileChecksum empty = crc.CalculateFile(dir.file("empty"));
    EXPECT_FALSE(empty.failed());
    EXPECT_FALSE(empty.value.has_value()) << "an empty file gives nothing, not 0";
    EXPECT_EQ(crc.Value(), running) << "and leaves the register as it was";
}

TEST(clsCRC, CalculateFileReportsFailuresAndKeepsTheRegister) {
    test::TempDir dir;
    struct Case { const char* what; std::string path; std::errc error; };
    // An empty path and a missing file both report no such file. A folder reports is-a-directory,
    // and a path through the regular file abc reports not-a-directory.
    const Case cases[] = {
        {"missing file", dir.file("no-existe"), std::errc::no_such_file_or_directory},
        {"empty path", "", std::errc::no_such_file_or_directory},
        {"a folder", dir.path().string(), std::errc::is_a_directory},
        {"below a file", dir.file("abc") + "/x", std::errc::not_a_directory},
    };
    // The file is written before the loop so that the last case finds a regular file where its
    // path expects a folder.
    test::writeFile(dir.file("abc"), bytesOf("abc"));
    for (const Case& c : cases) {
        clsCRC crc;
        crc.CalculateString("ab");
        const std::int32_t running = crc.Value();
        FileChecksum result = crc.CalculateFile(c.path);
        EXPECT_TRUE(result.failed()) << c.what;
        EXPECT_EQ(result.error, std::make_error_code(c.error)) << c.what;
        EXPECT_FALSE(result.value.has_value()) << c.what;
        EXPECT_EQ(crc.Value(), running) << c.what;
    }
}

}  // namespace
}  // namespace zelvo
