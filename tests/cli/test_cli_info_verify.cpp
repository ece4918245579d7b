// zelvo-cli info and verify: they report on a part set and write nothing.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "cli/CliFixture.h"
#include "engine/crc32.h"
#include "engine/file_io.h"
#include "engine/split_lock.h"

namespace zelvo::test {
namespace {

// The whole stderr text expected when info refuses a header. Unlike the other expected messages it
// is compared without cliError.
const std::string kCorrupt = "El archivo [*.0], esta corrupto..\n";

// The expected plain report for makeSet's a.txt, where only crc, parts found, status and message
// change. 2,500,000 bytes in 1,048,576-byte parts make 3 parts: two full and 402,848 bytes in the
// last.
std::string infoLines(const std::string& crc, int partsFound, const std::string& status, const std::string& message) {
    return "name: a.txt\n"
           "size: 2500000\n"
           "part-size: 1048576\n"
           "crc: " + crc + "\n"
           "header-length: 48\n"
           "parts-found: " + std::to_string(partsFound) + "\n"
           "parts-expected: 3\n"
           "status: " + status + "\n"
           "message: " + message + "\n";
}

// The CRC field as the split stores it: the CRC-32 taken as a signed value, made positive.
std::string storedCrcHex(const std::vector<std::uint8_t>& bytes) {
    // CRC-32 of the whole original, started from 0, to compare with what info prints.
    const std::uint32_t crc = crc32Update(0, bytes.data(), bytes.size());
    // Values with the top bit set, except 0x80000000 itself, are negated modulo 2^32, which is the
    // absolute value of the signed reading. For example, 0xFFFFFFFE (-2) is shown as 00000002.
    // 0x80000000 is left alone, since negating it gives itself back.
    const std::uint32_t stored = crc >= 0x80000000u && crc != 0x80000000u ? 0u - crc : crc;
    // Eight hex digits and the terminator fit with room to spare.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", stored);
    return hex;
}

// Builds the set through the real program, so each test works on parts as a split really writes
// them.
class InfoVerify : public CliTest {
protected:
    // a.txt of 2,500,000 bytes cut into 1 MiB parts: a.txt.0 (48-byte header), .1, .2.
    std::vector<std::uint8_t> makeSet(bool crc) {
        // The original bytes are read before the split, because --delete-source removes a.txt and
        // leaves only the parts.
        const std::vector<std::uint8_t> original = readFile(makeFile("a.txt", 2'500'000));
        std::vector<std::string> arguments = {"split", "a.txt", "-s", "1M", "--delete-source"};
        if (!crc) arguments.push_back("--no-crc");
        const CliResult split = run(arguments);
        // EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void.
        EXPECT_EQ(split.exitCode, 0) << split.err;
        return original;
    }
};

// Without a CRC the crc line reads "none". A complete set exits 0 with nothing on stderr.
TEST_F(InfoVerify, InfoOfACompleteSetWithoutCrc) {
    makeSet(false);
    const CliResult info = run({"info", "a.txt.0"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out, infoLines("none", 3, "complete", "completo"));
    EXPECT_EQ(info.err, "");
}

// An absolute path to part 0 still gives the same report. The unchanged listing shows that info
// created and removed nothing.
TEST_F(InfoVerify, InfoShowsTheStoredCrcAndWritesNothing) {
    const std::vector<std::uint8_t> original = makeSet(true);
    const std::set<std::string> before = listing();
    const CliResult info = run({"info", work.file("a.txt.0")});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out, infoLines(storedCrcHex(original), 3, "complete", "completo"));
    EXPECT_EQ(listing(), before);
}

// With the last part gone, info exits 1 but still prints the full report on stdout: parts-found
// drops to 2, and the missing-part text stands in the message line rather than on stderr.
TEST_F(InfoVerify, InfoOfAnIncompleteSetCountsWhatIsThere) {
    makeSet(false);
    std::filesystem::remove(work.file("a.txt.2"));
    const CliResult info = run({"info", "a.txt.0"});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.out, infoLines("none", 2, "missing-part",
                                  "Lo siento, NO puedo hallar el archivo [./a.txt.2] La operacion se cancelara ......"));
    EXPECT_EQ(info.err, "");
}

// A missing part 0, a pipe or a link is named for what it
// is, at once (a pipe would otherwise hang the reading).
TEST_F(InfoVerify, Part0ThatIsCorruptMissingOrNotAFileIsRefusedAtOnce) {
    writeFile(work.file("basura.0"), randomBytes(400, 3));
    ASSERT_EQ(mkfifo(work.file("tubo.0").c_str(), 0600), 0);
    writeFile(work.file("real.bin"), randomBytes(400, 4));
    std::filesystem::create_symlink(work.file("real.bin"), work.file("enlace.0"));
    const std::string notAFile =
        "] no es un archivo normal (es un enlace, una carpeta, un dispositivo o una tuberia); no lo leo\n";
    // Each bad part 0 is tried with info, verify and join, and all three must exit 1 with the same
    // stderr message and empty stdout.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"no-existe.0", "No existe el archivo [./no-existe.0]\n"},
        {"tubo.0", "El archivo [./tubo.0" + notAFile},
        {"enlace.0", "El archivo [./enlace.0" + notAFile},
    };
    for (const auto& [part0, text] : cases) {
        for (const char* command : {"info", "verify", "join"}) {
            const CliResult result = run({command, part0});
            EXPECT_EQ(result.exitCode, 1) << command << " " << part0;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, cliError(part0, text)) << command << " " << part0;
        }
    }
}

// What a script reads: the status token and the exit status, the same in both forms, over every
// kind of set; parts-found agrees with the status, and unknown values are null (left out of the
// plain report).
TEST_F(InfoVerify, StatusTokensAndExitStatusForEveryKindOfSet) {
    struct Case {
        const char* status;
        std::function<void()> make;
        std::optional<int> partsFound;     // nothing: not checked
        std::optional<int> partsExpected;  // nothing: null
    };
    const auto part = [this](const char* name) { return work.file(name); };
    // wrong-length cuts part 1 to 10 bytes, so it still counts among the 3 found. not-a-file puts
    // a directory where part 2 was. The corrupt-header rows leave parts-expected unknown.
    // being-written starts from a complete set.
    const Case cases[] = {
        {"complete", [this] { makeSet(true); }, 3, 3},
        {"missing-part", [&] { makeSet(true), std::filesystem::remove(part("a.txt.1")); }, 2, 3},
        {"wrong-length", [&] { makeSet(true), std::filesystem::resize_file(part("a.txt.1"), 10); }, 3, 3},
        // Parts 3 to 7 of another, longer set lie beside this one: they are not counted.
        {"complete", [&] {
             makeSet(false);
             for (const char* extra : {"a.txt.3", "a.txt.4", "a.txt.5", "a.txt.6", "a.txt.7"})
                 writeFile(part(extra), {1});
         }, 3, 3},
        {"not-a-file", [&] {
             makeSet(true);
             std::filesystem::remove(part("a.txt.2"));
             std::filesystem::create_directory(part("a.txt.2"));
         }, std::nullopt, 3},
        {"corrupt-header", [&] { writeFile(part("a.txt.0"), randomBytes(400, 3)); }, 1, std::nullopt},
        // A header that reads but whose sizes describe no set: 5,000 parts.
        {"corrupt-header", [&] {
             // std::string's pointer-and-length constructor keeps the embedded NUL bytes that a
             // plain literal would cut off.
             const std::string header = std::string("?????\x07\0\0\0?????", 14) + "a.txt?????5000?????1?????";
             writeFile(part("a.txt.0"), std::vector<std::uint8_t>(header.begin(), header.end()));
         }, 1, std::nullopt},
        {"being-written", [&] { makeSet(true); }, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        c.make();
        // Opened only for the being-written row. openRegularForReading returns a falsy value on
        // success, and LockForTheSplit then holds part 0 the way a running split does, for as long
        // as lock stays open.
        OpenFile lock;
        if (std::string(c.status) == "being-written") {
            ASSERT_FALSE(lock.openRegularForReading(work.file("a.txt.0")));
            LockForTheSplit(lock);
        }
        const CliResult plain = run({"info", "a.txt.0"});
        const CliResult json = run({"info", "--json", "a.txt.0"});
        // Only a complete set exits 0; every other status exits 1 in both forms.
        const int exitCode = std::string(c.status) == "complete" ? 0 : 1;
        EXPECT_EQ(plain.exitCode, exitCode);
        EXPECT_EQ(json.exitCode, exitCode);
        // The report goes to stdout even when the set is bad, so stderr stays empty for every row.
        EXPECT_EQ(plain.err + json.err, "");
        const nlohmann::json object = nlohmann::json::parse(json.out);
        EXPECT_EQ(object["status"], c.status);
        // In the plain form the status line must sit between another line and the message line.
        EXPECT_NE(plain.out.find(std::string("\nstatus: ") + c.status + "\nmessage: "), std::string::npos) << plain.out;
        if (c.partsFound) {
            EXPECT_EQ(object["parts-found"], *c.partsFound);
        }
        if (c.partsExpected) {
            EXPECT_EQ(object["parts-expected"], *c.partsExpected);
        } else {
            EXPECT_TRUE(object["parts-expected"].is_null());
            EXPECT_EQ(plain.out.find("parts-expected"), std::string::npos) << plain.out;
        }
        // Every failing status carries a message of its own, never the complete set's "completo".
        if (exitCode == 1) {
            EXPECT_NE(object["message"], "completo");
        }
        // The lock is released before the files are removed. close returns a falsy value on
        // success.
        if (lock.fd() >= 0) {
            EXPECT_FALSE(lock.close());
        }
        // remove_all also clears the directory made by the not-a-file row, so each row starts from
        // an empty work folder.
        for (const auto& entry : std::filesystem::directory_iterator(work.path())) std::filesystem::remove_all(entry);
    }
}

TEST_F(InfoVerify, InfoEscapesControlCharactersOfTheStoredName) {
    // A hand-made header whose name holds an escape sequence, a line break and the Windows-1252
    // byte 0x9D, which it leaves undefined and reads as the C1 control U+009D (a terminal's OSC).
    const std::string header = std::string("?????") + std::string("\x07\0\0\0", 4) + "?????" +
                               "a\x1b[2Jb\nc\x9d" + "?????" + "3" + "?????" + "2" + "?????";
    // Part 0 holds the header followed by the data bytes x and y. raro.1 holds the last byte,
    // three in all, which matches the size: 3 expected below.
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

// The plain report's "key: value" lines.
std::map<std::string, std::string> infoFields(const std::string& lines) {
    std::map<std::string, std::string> fields;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return fields;
}

// info --json, read back with a JSON parser, says what the plain report says: the same keys,
// sizes and counts as numbers, crc as its hex digits or null.
TEST_F(InfoVerify, InfoJsonHoldsThePlainReport) {
    // Keys whose JSON value must be an integer whose decimal text equals the plain line.
    const std::vector<std::string> numbers = {"size", "part-size", "header-length", "parts-found", "parts-expected"};
    const std::vector<std::function<void()>> sets = {
        [this] { makeSet(true); },
        [this] { makeSet(false); },
        [this] {
            makeSet(true);
            std::filesystem::remove(work.file("a.txt.2"));
        },
    };
    for (const auto& makeThisSet : sets) {
        makeThisSet();
        const CliResult plain = run({"info", "a.txt.0"});
        const CliResult json = run({"info", "a.txt.0", "--json"});
        EXPECT_EQ(json.exitCode, plain.exitCode);
        EXPECT_EQ(json.err, "");
        const nlohmann::json object = nlohmann::json::parse(json.out);
        const std::map<std::string, std::string> fields = infoFields(plain.out);
        ASSERT_TRUE(object.is_object());
        // Equal sizes with every plain key present mean the JSON has no extra key and leaves out
        // nothing the plain form prints.
        EXPECT_EQ(object.size(), fields.size());
        for (const auto& [key, value] : fields) {
            ASSERT_TRUE(object.contains(key)) << key;
            if (std::find(numbers.begin(), numbers.end(), key) != numbers.end()) {
                ASSERT_TRUE(object[key].is_number_integer()) << key;
                EXPECT_EQ(std::to_string(object[key].get<std::int64_t>()), value) << key;
            } else if (key == "crc" && value == "none") {
                EXPECT_TRUE(object[key].is_null());
            } else {
                ASSERT_TRUE(object[key].is_string()) << key;
                EXPECT_EQ(object[key].get<std::string>(), value) << key;
            }
        }
        // Clears the parts so the next set is split afresh. Removing an a.txt.2 that is already
        // gone just returns false.
        for (const char* name : {"a.txt.0", "a.txt.1", "a.txt.2"}) std::filesystem::remove(work.file(name));
    }
}

TEST_F(InfoVerify, InfoJsonKeepsAnAccentedNameAndEscapesControls) {
    writeFile(work.file("año €.txt"), randomBytes(3000, 4));
    // -n makes the parts ano.0, ano.1 and so on, while the header keeps the source's accented
    // name, which the JSON must return unchanged.
    ASSERT_EQ(run({"split", "año €.txt", "-s", "1K", "-n", "ano"}).exitCode, 0);
    const CliResult accented = run({"info", "ano.0", "--json"});
    ASSERT_EQ(accented.exitCode, 0) << accented.err;
    EXPECT_EQ(nlohmann::json::parse(accented.out)["name"], "año €.txt");

    // The same hand-made header as before but without the 0x9D byte, so the name is valid UTF-8
    // and a JSON parser can read it back.
    const std::string header = std::string("?????") + std::string("\x07\0\0\0", 4) + "?????" +
                               "a\x1b[2Jb\nc" + "?????" + "3" + "?????" + "2" + "?????";
    std::vector<std::uint8_t> part0(header.begin(), header.end());
    part0.push_back('x');
    part0.push_back('y');
    writeFile(work.file("raro.0"), part0);
    writeFile(work.file("raro.1"), {'z'});
    const CliResult controls = run({"info", "raro.0", "--json"});
    if (controls.exitCode == 1) {
        EXPECT_EQ(controls.err, kCorrupt);  // a reader may refuse such a name outright
        return;
    }
    // No raw ESC byte may reach the output, yet parsing the escaped string must give the original
    // name back.
    EXPECT_EQ(controls.out.find('\x1b'), std::string::npos) << controls.out;
    EXPECT_EQ(nlohmann::json::parse(controls.out)["name"], "a\x1b[2Jb\nc");
}

// With and without a CRC, verify prints OK, exits 0 and leaves the folder as it was.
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
    EXPECT_EQ(verify.err,
              cliError("a.txt.0", "Lo siento, NO puedo hallar el archivo [./a.txt.1] \nLa operacion se cancelara ......\n"));
}

// Checked by default, like the join; --no-check-crc leaves the checksum alone.
TEST_F(InfoVerify, VerifyReportsACrcMismatchUnlessTold) {
    makeSet(true);
    std::vector<std::uint8_t> part1 = readFile(work.file("a.txt.1"));
    // Flipping one bit keeps every length right, so only the CRC can find the damage.
    part1[1000] ^= 0x01;
    writeFile(work.file("a.txt.1"), part1);
    // The --quiet run shows that checking is on by default and that quiet does not hide the
    // mismatch.
    for (const char* option : {"--check-crc", "--quiet"}) {
        const CliResult verify = run({"verify", "a.txt.0", option});
        EXPECT_EQ(verify.exitCode, 1);
        EXPECT_EQ(verify.out, "");
        EXPECT_EQ(verify.err, cliError("a.txt.0", "El CRC del archivo origen con el creado, NO coinciden!\n\n"
                                                  "Alguna de las partes debe estar dañada o faltan partes..\n"));
    }
    const CliResult unchecked = run({"verify", "a.txt.0", "--no-check-crc"});
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
    EXPECT_EQ(unchecked.out, "OK\n");
    EXPECT_EQ(unchecked.err, "");
    // Even a passing verify does not rebuild the original file.
    EXPECT_FALSE(std::filesystem::exists(work.file("a.txt")));
}

// A set cut with --no-crc still verifies with exit 0. Only an explicit --check-crc adds a warning
// on stderr, and -q drops the OK line.
TEST_F(InfoVerify, VerifyWithCheckCrcOfASetCutWithoutOneWarns) {
    makeSet(false);
    const std::pair<const char*, std::string> cases[] = {
        {"--check-crc", cliError("a.txt.0", "El archivo fue cortado sin la opcion, verificar CRC !\n")},
        {"--no-check-crc", ""},
        {"-q", ""},
    };
    for (const auto& [option, err] : cases) {
        const CliResult verify = run({"verify", "a.txt.0", option});
        EXPECT_EQ(verify.exitCode, 0) << option;
        EXPECT_EQ(verify.out, std::string(option) == "-q" ? "" : "OK\n") << option;
        EXPECT_EQ(verify.err, err) << option;
    }
}

}  // namespace
}  // namespace zelvo::test
