// zelvo-cli info and verify: they report on a part set and write nothing.
#include <cstdio>

#include <sys/stat.h>

#include "cli/CliFixture.h"
#include "engine/crc32.h"

namespace zelvo::test {
namespace {

const std::string kCorrupt = "El archivo [*.0], esta corrupto..\n";

std::string infoLines(const std::string& crc, int partsFound, const std::string& status) {
    return "name: a.txt\n"
           "size: 2500000\n"
           "part-size: 1048576\n"
           "crc: " + crc + "\n"
           "header-length: 48\n"
           "parts-found: " + std::to_string(partsFound) + "\n"
           "parts-expected: 3\n"
           "status: " + status + "\n";
}

// The CRC field as the split stores it: the CRC-32 taken as a signed value, made positive.
std::string storedCrcHex(const std::vector<std::uint8_t>& bytes) {
    const std::uint32_t crc = crc32Update(0, bytes.data(), bytes.size());
    const std::uint32_t stored = crc >= 0x80000000u && crc != 0x80000000u ? 0u - crc : crc;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", stored);
    return hex;
}

class InfoVerify : public CliTest {
protected:
    // a.txt of 2,500,000 bytes cut into 1 MiB parts: a.txt.0 (48-byte header), .1, .2.
    std::vector<std::uint8_t> makeSet(bool crc) {
        const std::vector<std::uint8_t> original = readFile(makeFile("a.txt", 2'500'000));
        std::vector<std::string> arguments = {"split", "a.txt", "-s", "1M", "--delete-source"};
        if (crc) arguments.push_back("--crc");
        const CliResult split = run(arguments);
        EXPECT_EQ(split.exitCode, 0) << split.err;
        return original;
    }
};

TEST_F(InfoVerify, InfoOfACompleteSetWithoutCrc) {
    makeSet(false);
    const CliResult info = run({"info", "a.txt.0"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out, infoLines("none", 3, "completo"));
    EXPECT_EQ(info.err, "");
}

TEST_F(InfoVerify, InfoShowsTheStoredCrcAndWritesNothing) {
    const std::vector<std::uint8_t> original = makeSet(true);
    const std::set<std::string> before = listing();
    const CliResult info = run({"info", work.file("a.txt.0")});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out, infoLines(storedCrcHex(original), 3, "completo"));
    EXPECT_EQ(listing(), before);
}

TEST_F(InfoVerify, InfoOfAnIncompleteSetCountsWhatIsThere) {
    makeSet(false);
    std::filesystem::remove(work.file("a.txt.2"));
    const CliResult info = run({"info", "a.txt.0"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    const std::string complete = infoLines("none", 2, "completo");
    EXPECT_TRUE(info.out.starts_with(complete.substr(0, complete.find("status: ")))) << info.out;
    EXPECT_EQ(info.out.find("status: completo"), std::string::npos) << info.out;
}

// A corrupt part 0 gives the corrupt text; a missing one, a pipe or a link is named for what it
// is, at once (a pipe would otherwise hang the reading).
TEST_F(InfoVerify, Part0ThatIsCorruptMissingOrNotAFileIsRefusedAtOnce) {
    writeFile(work.file("basura.0"), randomBytes(400, 3));
    ASSERT_EQ(mkfifo(work.file("tubo.0").c_str(), 0600), 0);
    writeFile(work.file("real.bin"), randomBytes(400, 4));
    std::filesystem::create_symlink(work.file("real.bin"), work.file("enlace.0"));
    const std::string notAFile =
        "] no es un archivo normal (es un enlace, una carpeta, un dispositivo o una tuberia); no lo leo\n";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"basura.0", kCorrupt},
        {"no-existe.0", "No existe el archivo [./no-existe.0]\n"},
        {"tubo.0", "El archivo [./tubo.0" + notAFile},
        {"enlace.0", "El archivo [./enlace.0" + notAFile},
    };
    for (const auto& [part0, text] : cases) {
        for (const char* command : {"info", "verify", "join"}) {
            const CliResult result = run({command, part0});
            EXPECT_EQ(result.exitCode, 1) << command << " " << part0;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, text) << command << " " << part0;
        }
    }
}

TEST_F(InfoVerify, InfoEscapesControlCharactersOfTheStoredName) {
    // A hand-made header whose name holds an escape sequence, a line break and the Windows-1252
    // byte 0x9D, which it leaves undefined and reads as the C1 control U+009D (a terminal's OSC).
    const std::string header = std::string("?????") + std::string("\x07\0\0\0", 4) + "?????" +
                               "a\x1b[2Jb\nc\x9d" + "?????" + "3" + "?????" + "2" + "?????";
    std::vector<std::uint8_t> part0(header.begin(), header.end());
    part0.push_back('x');
    part0.push_back('y');
    writeFile(work.file("raro.0"), part0);
    writeFile(work.file("raro.1"), {'z'});
    // Markers, a name that is not blank and whole-number sizes make a valid header, whatever
    // bytes the name holds; only the display escapes them.
    const CliResult info = run({"info", "raro.0"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.err, "");
    EXPECT_TRUE(info.out.starts_with("name: a\\x1B[2Jb\\x0Ac\\u009D\nsize: 3\n")) << info.out;
}

TEST_F(InfoVerify, VerifyOfAGoodSetWithAndWithoutCrc) {
    for (bool crc : {false, true}) {
        makeSet(crc);
        const std::set<std::string> before = listing();
        const CliResult verify = run({"verify", "a.txt.0"});
        EXPECT_EQ(verify.exitCode, 0) << verify.err;
        EXPECT_EQ(verify.out, "OK\n");
        EXPECT_EQ(verify.err, "");
        EXPECT_EQ(listing(), before);
    }
}

TEST_F(InfoVerify, VerifyReportsAMissingPart) {
    makeSet(true);
    std::filesystem::remove(work.file("a.txt.1"));
    const CliResult verify = run({"verify", "a.txt.0"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.out, "");
    EXPECT_EQ(verify.err, "Lo siento, NO puedo hallar el archivo [./a.txt.1] \nLa operacion se cancelara ......\n");
}

TEST_F(InfoVerify, VerifyReportsACrcMismatch) {
    makeSet(true);
    std::vector<std::uint8_t> part1 = readFile(work.file("a.txt.1"));
    part1[1000] ^= 0x01;
    writeFile(work.file("a.txt.1"), part1);
    const CliResult verify = run({"verify", "a.txt.0"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.out, "");
    EXPECT_EQ(verify.err,
              "El CRC del archivo origen con el creado, NO coinciden!\n\n"
              "Alguna de las partes debe estar dañada o faltan partes..\n");
    EXPECT_FALSE(std::filesystem::exists(work.file("a.txt")));
}

}  // namespace
}  // namespace zelvo::test
