// The terminal program's reading of its command line, sizes and counts, and its choice of part
// size for --parts, checked on the functions themselves (the CLI tests run the real program).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/part_format.h"
#include "shell/cli/command_line.h"
#include "shell/cli/info_report.h"
#include "shell/cli/part_size_text.h"
#include "engine/part_format.h"
#include "shell/cli/split_sizing.h"

namespace zelvo::cli {
namespace {

// Binary multiples behind the K, M, G and T suffixes in the expected values. kTi is 2^40, so
// kLargest / kTi is just under 8,388,608, which is why 8388607.999999T fits below and 8388608T
// does not.
constexpr std::int64_t kKi = 1024;
constexpr std::int64_t kMi = kKi * kKi;
constexpr std::int64_t kGi = kMi * kKi;
constexpr std::int64_t kTi = kGi * kKi;
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

TEST(PartSizeText, ReadsEverySpellingExactly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> bytes;
    };
    // The 8388607.999999T row works out as 0.999999 x 1,099,511,627,776 = 1,099,510,528,264.37,
    // floored and added to 8,388,607 whole tebibytes, which stays under 2^63.
    const Case cases[] = {
        {"1", 1}, {"007", 7}, {"1447034", 1447034},
        {"1K", kKi}, {"1k", kKi}, {"1KiB", kKi}, {"1kib", kKi}, {"1KIB", kKi}, {"1KB", 1000}, {"1kb", 1000},
        {"100M", 100 * kMi}, {"100m", 100 * kMi}, {"100MiB", 100 * kMi}, {"100mib", 100 * kMi},
        {"100MB", 100'000'000}, {"100Mb", 100'000'000},
        {"3G", 3 * kGi}, {"3GiB", 3 * kGi}, {"3GB", 3'000'000'000}, {"3gb", 3'000'000'000},
        {"2T", 2 * kTi}, {"2TiB", 2 * kTi}, {"2tib", 2 * kTi}, {"2TB", 2'000'000'000'000}, {"2tb", 2'000'000'000'000},
        {"1.38M", 1447034},              // floor(1.38 x 1,048,576)
        {"1.5K", 1536}, {"0.1K", 102},   // 102.4 cut down
        {"1.44MB", 1440000}, {"2.50kb", 2500},
        {"0.001G", 1073741},             // 1,073,741.824 cut down
        {"0.99999999999999999999K", 1023},  // no rounding up to 1024
        {"1.5TiB", kTi + kTi / 2},
        {"2147483648", 2147483648},      // past 32 bits
        {"9223372036854775807", kLargest},
        {"8388607.999999T", 8388607 * kTi + 1099510528264},  // just under 2^63
        // Sizes that cannot cut a file: 0, negative, beyond 64 bits, or not sizes at all.
        {"0", std::nullopt}, {"000", std::nullopt}, {"0K", std::nullopt}, {"0.0001K", std::nullopt},
        {"-5", std::nullopt}, {"-1.5M", std::nullopt},
        {"9223372036854775808", std::nullopt}, {"8388608T", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"99999999999999999999K", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1.5", std::nullopt}, {"1.", std::nullopt},
        {".5M", std::nullopt}, {"1,5M", std::nullopt}, {"12X", std::nullopt}, {"1.2.3M", std::nullopt},
        {"M", std::nullopt}, {"1MBB", std::nullopt}, {"1B", std::nullopt}, {"1iB", std::nullopt},
        {"1KiBB", std::nullopt}, {"1P", std::nullopt}, {" 1M", std::nullopt}, {"1M ", std::nullopt},
        {"+5", std::nullopt}, {"1e6", std::nullopt}, {"=1M", std::nullopt},
    };
    // Streaming the text names the failing row, since EXPECT_EQ on optionals alone would not show
    // which spelling broke.
    for (const Case& c : cases) EXPECT_EQ(parsePartSize(c.text), c.bytes) << c.text;
}

// Counts take plain decimal digits only, leading zeros allowed, from 1 up to kLargest. A unit, a
// fraction, a sign, a space or zero makes the count nullopt.
TEST(PartSizeText, ReadsPartCounts) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"1", 1}, {"4", 4}, {"0004", 4}, {"1000", 1000}, {"5000", 5000},
        {"9223372036854775807", kLargest},
        {"0", std::nullopt}, {"-3", std::nullopt}, {"", std::nullopt}, {"3.5", std::nullopt},
        {"3K", std::nullopt}, {"9223372036854775808", std::nullopt}, {" 3", std::nullopt},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(parsePartCount(text), count) << text;
}

// Takes the vector by value so each test can pass a braced list of string literals straight in.
ParsedCommandLine parse(std::vector<std::string> arguments) { return parseCommandLine(arguments); }

// -s and -b are one option. Its value may be attached, separate, or after "=" for --size. It may
// come before or after the file. It may also be the last letter of a bundle, as in -qs100M, where
// the rest of the word is its value. The 100MiB spelling must give the same bytes as 100M.
TEST(CommandLine, EverySpellingOfTheSizeOption) {
    const std::vector<std::vector<std::string>> spellings = {
        {"split", "f", "-s100M"},         {"split", "f", "-s", "100M"},   {"split", "f", "--size=100M"},
        {"split", "f", "--size", "100M"}, {"split", "f", "-b", "100M"},   {"split", "f", "-b100M"},
        {"split", "-s", "100M", "f"},     {"split", "-qs100M", "f"},      {"split", "f", "-s", "100MiB"},
    };
    for (const std::vector<std::string>& arguments : spellings) {
        const ParsedCommandLine parsed = parse(arguments);
        // ASSERT rather than EXPECT, so a failed parse prints its error and stops before command
        // is dereferenced.
        ASSERT_TRUE(parsed.command) << parsed.error;
        EXPECT_EQ(parsed.command->kind, CommandKind::Split);
        EXPECT_EQ(parsed.command->split.file, "f");
        EXPECT_EQ(parsed.command->split.partSize, 100 * kMi) << arguments.back();
    }
}

// A plain split writes a CRC and has no size, count or quiet. For join and verify, checkCrc starts
// true. checkCrcAsked ends true only when the last of the contrary pair is --check-crc, so
// "--check-crc --no-check-crc" gives false for both.
TEST(CommandLine, DefaultsCheckTheCrcAndTheLastOfTwoContraryOptionsCounts) {
    const ParsedCommandLine plainSplit = parse({"split", "f"});
    ASSERT_TRUE(plainSplit.command);
    EXPECT_TRUE(plainSplit.command->split.crc);
    EXPECT_FALSE(plainSplit.command->split.partSize);
    EXPECT_FALSE(plainSplit.command->split.partCount);
    EXPECT_FALSE(plainSplit.command->split.quiet);

    struct Case {
        std::vector<std::string> arguments;
        bool check;
        bool asked;
    };
    const Case cases[] = {
        {{"join", "a.0"}, true, false},
        {{"join", "a.0", "--check-crc"}, true, true},
        {{"join", "a.0", "--no-check-crc"}, false, false},
        {{"join", "a.0", "--check-crc", "--no-check-crc"}, false, false},
        {{"join", "a.0", "--no-check-crc", "--check-crc"}, true, true},
        {{"verify", "a.0"}, true, false},
        {{"verify", "a.0", "--check-crc"}, true, true},
        {{"verify", "a.0", "--no-check-crc"}, false, false},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse(c.arguments);
        ASSERT_TRUE(parsed.command) << parsed.error;
        // Join and verify keep their CRC flags in different members, so the kind decides which
        // pair is compared.
        const bool join = parsed.command->kind == CommandKind::Join;
        EXPECT_EQ(join ? parsed.command->join.checkCrc : parsed.command->verify.checkCrc, c.check) << c.arguments.back();
        EXPECT_EQ(join ? parsed.command->join.checkCrcAsked : parsed.command->verify.checkCrcAsked, c.asked)
            << c.arguments.back();
    }
    // Split's own pair, --crc and --no-crc, follows the same rule: the later one wins.
    for (const auto& [arguments, crc] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"split", "f", "--no-crc"}, false}, {{"split", "f", "--no-crc", "--crc"}, true},
             {{"split", "f", "--crc", "--no-crc"}, false}}) {
        const ParsedCommandLine parsed = parse(arguments);
        ASSERT_TRUE(parsed.command) << parsed.error;
        EXPECT_EQ(parsed.command->split.crc, crc) << arguments.back();
    }
}

// -qy sets two flags. In -qdpartes the d takes the rest of the word, "partes", as its value, and
// the file is still read from the next argument.
TEST(CommandLine, BundledShortFlags) {
    const ParsedCommandLine join = parse({"join", "-qy", "a.0", "-d", "x"});
    ASSERT_TRUE(join.command) << join.error;
    EXPECT_TRUE(join.command->join.quiet);
    EXPECT_TRUE(join.command->join.assumeYes);
    EXPECT_EQ(join.command->join.destination, "x");
    EXPECT_EQ(join.command->join.part0, "a.0");

    const ParsedCommandLine split = parse({"split", "-qdpartes", "f"});
    ASSERT_TRUE(split.command) << split.error;
    EXPECT_TRUE(split.command->split.quiet);
    EXPECT_EQ(split.command->split.destination, "partes");
}

// --version and -h win over the command word wherever they stand. After "--" the same text is only
// a file name.
TEST(CommandLine, HelpVersionAndUsageErrors) {
    EXPECT_EQ(parse({"--version"}).command->kind, CommandKind::Version);
    EXPECT_EQ(parse({"split", "f", "--version"}).command->kind, CommandKind::Version);
    EXPECT_EQ(parse({"join", "-h"}).command->kind, CommandKind::Help);
    EXPECT_EQ(parse({"split", "--", "--version"}).command->split.file, "--version");
    EXPECT_TRUE(versionText().starts_with("zelvo-cli (Zelvo) " ZELVO_VERSION "\nCopyright (C) 2026 Zelvo developers\n"
                                          "Licencia MIT"));

    // Each message must match exactly. In -s-5 the "-5" is taken as the value of -s and then
    // refused as a size. --size excludes --parts, and --max-size excludes both. An option of
    // another command counts as unknown: -q for info, --json for verify, --no-crc for join. A bad
    // letter in a bundle is reported alone as -z.
    const std::pair<std::vector<std::string>, std::string> errors[] = {
        {{"split", "f", "-s", "0"}, "Tamaño incorrecto: 0"},
        {{"split", "f", "-s-5"}, "Tamaño incorrecto: -5"},
        {{"split", "f", "--size=abc"}, "Tamaño incorrecto: abc"},
        {{"split", "f", "-b", "99999999999999999999"}, "Tamaño incorrecto: 99999999999999999999"},
        {{"split", "f", "--parts", "0"}, "número de partes incorrecto: 0"},
        {{"split", "f", "--parts=tres"}, "número de partes incorrecto: tres"},
        {{"split", "f", "-s", "1M", "--parts", "3"}, "--size y --parts no se pueden usar juntas"},
        {{"split", "f", "-m", "4G", "--parts", "3"}, "--max-size no se puede usar con --size ni con --parts"},
        {{"split", "f", "-s1M", "--max-size=4G"}, "--max-size no se puede usar con --size ni con --parts"},
        {{"split", "f", "-m", "0"}, "Tamaño incorrecto: 0"},
        {{"split", "f", "-s"}, "falta el valor de -s"},
        {{"split", "f", "-qz"}, "opción desconocida: -z"},
        {{"split", "f", "--quiet=1"}, "la opción --quiet no lleva valor"},
        {{"info", "a.0", "-q"}, "opción desconocida: -q"},
        {{"verify", "a.0", "--json"}, "opción desconocida: --json"},
        {{"join", "a.0", "--no-crc"}, "opción desconocida: --no-crc"},
    };
    // A failed parse must leave command empty and the error text set.
    for (const auto& [arguments, error] : errors) {
        const ParsedCommandLine parsed = parse(arguments);
        EXPECT_FALSE(parsed.command) << error;
        EXPECT_EQ(parsed.error, error);
    }
}

// GNU reading: options before, between or after the command word and the file, long options
// abbreviated to a prefix that names one option of the command, "--" ending the options.
TEST(CommandLine, OptionsAnywhereAndAbbreviated) {
    // holds checks, on the parsed command, the options each row sets. The operand is checked apart
    // through file.
    struct Case {
        std::vector<std::string> arguments;
        CommandKind kind;
        std::string file;
        std::function<bool(const CommandLine&)> holds;
    };
    // Shared by the first five rows. They reach the same quiet 1 MiB split with options before the
    // command word, between the words, after the file, and abbreviated as --si, --qu and --s.
    const auto quietSplit = [](const CommandLine& c) { return c.split.quiet && c.split.partSize == kMi; };
    // Prefixes are resolved among the options of the command the row names, even when they come
    // before the command word: --no-c is split's --no-crc and --js is info's --json. A lone "-" is
    // an operand. -c inside a join bundle and --std both set toStdout.
    const Case cases[] = {
        {{"-q", "split", "f", "-s1M"}, CommandKind::Split, "f", quietSplit},
        {{"-q", "-s", "1M", "split", "f"}, CommandKind::Split, "f", quietSplit},
        {{"split", "-q", "f", "--size=1M"}, CommandKind::Split, "f", quietSplit},
        {{"split", "f", "-q", "--si", "1M"}, CommandKind::Split, "f", quietSplit},
        {{"split", "f", "--qu", "--s=1M"}, CommandKind::Split, "f", quietSplit},
        {{"--no-c", "split", "f"}, CommandKind::Split, "f", [](const CommandLine& c) { return !c.split.crc; }},
        {{"split", "f", "--del"}, CommandKind::Split, "f", [](const CommandLine& c) { return c.split.deleteSource; }},
        {{"-qy", "join", "a.0", "--dest", "x"}, CommandKind::Join, "a.0",
         [](const CommandLine& c) { return c.join.quiet && c.join.assumeYes && c.join.destination == "x"; }},
        // Among join's options "--delete" and "--no" each name one; split's do not count.
        {{"join", "a.0", "--delete", "--no"}, CommandKind::Join, "a.0",
         [](const CommandLine& c) { return c.join.deleteParts && !c.join.checkCrc; }},
        {{"verify", "--ch", "a.0"}, CommandKind::Verify, "a.0", [](const CommandLine& c) { return c.verify.checkCrcAsked; }},
        {{"--js", "info", "a.0"}, CommandKind::Info, "a.0", [](const CommandLine& c) { return c.info.json; }},
        {{"split", "-q", "--", "-s"}, CommandKind::Split, "-s", [](const CommandLine& c) { return c.split.quiet; }},
        {{"split", "-"}, CommandKind::Split, "-", [](const CommandLine&) { return true; }},
        {{"split", "-", "-n", "copia.tar"}, CommandKind::Split, "-",
         [](const CommandLine& c) { return c.split.baseName == "copia.tar"; }},
        {{"join", "-cq", "a.0"}, CommandKind::Join, "a.0", [](const CommandLine& c) { return c.join.toStdout; }},
        {{"join", "a.0", "--std"}, CommandKind::Join, "a.0", [](const CommandLine& c) { return c.join.toStdout; }},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse(c.arguments);
        ASSERT_TRUE(parsed.command) << c.arguments.front() << ": " << parsed.error;
        EXPECT_EQ(parsed.command->kind, c.kind) << c.arguments.front();
        const CommandLine& command = *parsed.command;
        // Split names its operand file; the other commands name it part0.
        const std::string file = c.kind == CommandKind::Split  ? command.split.file
                                 : c.kind == CommandKind::Join ? command.join.part0
                                 : c.kind == CommandKind::Info ? command.info.part0
                                                               : command.verify.part0;
        EXPECT_EQ(file, c.file) << c.arguments.front();
        EXPECT_TRUE(c.holds(command)) << c.arguments.front() << " " << c.arguments.back();
    }

    // Help and version win when abbreviated too. They also win after an unknown command word such
    // as cortar, or after an unknown option that comes before them.
    for (const auto& [arguments, kind] : std::vector<std::pair<std::vector<std::string>, CommandKind>>{
             {{"--vers"}, CommandKind::Version}, {{"--v"}, CommandKind::Version}, {{"--he"}, CommandKind::Help},
             {{"-q", "--vers", "split"}, CommandKind::Version}, {{"cortar", "--help"}, CommandKind::Help},
             {{"split", "--bogus", "--help"}, CommandKind::Help}})
        EXPECT_EQ(parse(arguments).command->kind, kind) << arguments.front();

    // A prefix shared by two options of the command is ambiguous, and the message lists both.
    // Value errors name the option in full even when it was typed short (--qu=1, --si). Options
    // placed before the command word still need a command and its single file.
    const std::pair<std::vector<std::string>, std::string> errors[] = {
        {{"split", "f", "--de", "x"}, "opción ambigua: --de (--dest, --delete-source)"},
        {{"join", "a.0", "--d", "x"}, "opción ambigua: --d (--dest, --delete-parts)"},
        {{"split", "f", "-zq"}, "opción desconocida: -z"},
        {{"split", "f", "--qu=1"}, "la opción --quiet no lleva valor"},
        {{"split", "f", "--si"}, "falta el valor de --size"},
        {{"--bogus"}, "opción desconocida: --bogus"},
        {{"-q"}, "falta la orden"},
        {{"-q", "split"}, "split necesita exactamente un archivo"},
        {{"--json", "join", "a.0"}, "opción desconocida: --json"},
        {{"split", "f", "--stdout"}, "opción desconocida: --stdout"},
    };
    for (const auto& [arguments, error] : errors) {
        const ParsedCommandLine parsed = parse(arguments);
        EXPECT_FALSE(parsed.command) << error;
        EXPECT_EQ(parsed.error, error);
    }
}

// The reading does not depend on POSIXLY_CORRECT, which would stop getopt_long at the first
// operand and so leave options after the file unread.
TEST(CommandLine, OptionsAfterTheFileEvenUnderPosixlyCorrect) {
    // The last argument 1 replaces any value already set. unsetenv runs before the first ASSERT,
    // so a failing assertion cannot return early and leave the variable set for later tests.
    ASSERT_EQ(setenv("POSIXLY_CORRECT", "1", 1), 0);
    const ParsedCommandLine parsed = parse({"split", "f", "-q", "-s", "1M"});
    unsetenv("POSIXLY_CORRECT");
    ASSERT_TRUE(parsed.command) << parsed.error;
    EXPECT_TRUE(parsed.command->split.quiet);
    EXPECT_EQ(parsed.command->split.partSize, kMi);
}

// A size gives ceil(length / size) parts and is accepted only while it is below length and
// floor(length / size) stays below kMostParts. When no accepted size gives the wanted count, the
// nearest reachable count wins, and a tie goes to the smaller count. Example: for 1,000,000 bytes,
// size 1000 has quotient 1000 and is refused, while size 1001 has quotient 999 and makes 1000
// parts.
TEST(SplitSizing, ChoosesThePartSizeForACount) {
    struct Case {
        std::int64_t length;
        std::int64_t wanted;
        std::int64_t partSize;
        std::int64_t parts;
    };
    // In the kLargest / 3 row, kLargest leaves remainder 1 when divided by 3, so size kLargest / 3
    // would add a fourth one-byte part. One more byte per part gives exactly 3.
    const Case cases[] = {
        {12, 3, 4, 3},             // divides: three equal parts
        {12, 4, 3, 4},
        {10, 4, 3, 4},             // does not divide: 3 + 3 + 3 + 1
        {1000, 7, 143, 7},         // 6 x 143 + 142
        {10, 6, 2, 5},             // no size gives 6: 5 (size 2) is nearer than 10 (size 1)
        {10, 8, 1, 10},            // no size gives 8: 10 (size 1) is nearer than 5 (size 2)
        {100, 45, 2, 50},          // 34 (size 3) or 50 (size 2): 50 is nearer to 45
        {100, 42, 3, 34},          // 34 and 50 are both 8 away: the smaller count
        {10, 10, 1, 10},
        {10, 11, 1, 10},           // more parts than bytes
        {2, 2, 1, 2},
        {10, 1, 5, 2},             // a split gives at least two parts
        {5000, 1000, 6, 834},           // only size 5 gives 1000 parts, and 5000 / 5 is 1000 whole parts
        {1'000'000, 1000, 1001, 1000},  // size 1000 would give 1000 whole parts: refused
        {1'000'000, 5000, 1001, 1000},  // at most 1000 parts
        {999 * 64 + 1, 1000, 64, 1000},
        {kLargest, 3, kLargest / 3 + 1, 3},
        {kLargest, 1000, kLargest / 1000 + 1, 1000},
    };
    for (const Case& c : cases) {
        const std::optional<PartCountChoice> choice = choosePartCount(c.length, c.wanted);
        ASSERT_TRUE(choice) << c.length << " / " << c.wanted;
        EXPECT_EQ(choice->partSize, c.partSize) << c.length << " / " << c.wanted;
        EXPECT_EQ(choice->parts, c.parts) << c.length << " / " << c.wanted;
    }
    // The size must be smaller than the length, so length 1 has no size to offer and length 0 has
    // nothing to cut: both give nullopt.
    EXPECT_FALSE(choosePartCount(1, 2));
    EXPECT_FALSE(choosePartCount(0, 2));
}

// Every count from 1 to 1000 parts over several lengths: the choice is a size the split accepts,
// gives the count it claims, and gives the wanted count whenever any size does.
TEST(SplitSizing, ChoiceIsAlwaysAcceptedAndExactWhenPossible) {
    // Lengths around the kMostParts boundary (999, 1000, 1001), a prime-like 99,991 and tiny 2 and
    // 7 stress both the nearest-count rule and the quotient limit.
    for (const std::int64_t length : std::vector<std::int64_t>{2, 7, 100, 999, 1000, 1001, 4096, 99'991, 1'000'000}) {
        // Marks every count that some accepted size reaches. The floor quotient staying below
        // kMostParts keeps the ceiling at most kMostParts, so kMostParts + 1 slots always hold the
        // index.
        std::vector<bool> possible(kMostParts + 1, false);
        for (std::int64_t size = 1; size < length; ++size)
            if (length / size < kMostParts) possible[static_cast<std::size_t>((length - 1) / size + 1)] = true;
        for (std::int64_t wanted = 1; wanted <= kMostParts; ++wanted) {
            const std::optional<PartCountChoice> choice = choosePartCount(length, wanted);
            ASSERT_TRUE(choice);
            // These three checks restate the acceptance rule and the count formula for whatever
            // size was chosen, whether or not the wanted count was reachable.
            EXPECT_GT(length, choice->partSize);
            EXPECT_LT(length / choice->partSize, kMostParts);
            EXPECT_EQ((length - 1) / choice->partSize + 1, choice->parts);
            if (possible[static_cast<std::size_t>(wanted)]) {
                EXPECT_EQ(choice->parts, wanted) << length << " / " << wanted;
            }
        }
    }
}

// --max-size: the largest part size whose part 0, header included, still fits, across the sizes
// where the part size loses a digit and the header shrinks with it.
TEST(SplitSizing, LargestPartSizeWithinAFileSizeLimit) {
    const std::string name = "película.mkv";
    for (const std::int64_t length : std::vector<std::int64_t>{1, 999'999, 5'000'000'000, kLargest}) {
        // The limits are the values just either side of 2^32, kLargest - 1, every limit from 40 to
        // 199 where the header alone nearly fills the file, and 60 on each side of each power of
        // ten up to 10^9.
        std::vector<std::int64_t> limits = {4294967295, 4294967296, kLargest - 1};
        for (std::int64_t limit = 40; limit < 200; ++limit) limits.push_back(limit);
        for (std::int64_t power = 1000; power <= 1'000'000'000; power *= 10)
            for (std::int64_t near = power - 60; near < power + 60; ++near) limits.push_back(near);
        for (const std::int64_t limit : limits) {
            const std::optional<std::int64_t> size = partSizeWithin(limit, length, name);
            // Size of part 0 on disk: its data plus the header a split without CRC would write for
            // this name, length and part size.
            const auto fileOf = [&](std::int64_t partSize) {
                return partSize + static_cast<std::int64_t>(BuildPartHeader(kNoCrcField, name, length, partSize).size());
            };
            // nullopt is allowed only when even a one-byte part would overflow the limit.
            if (!size) {
                EXPECT_GT(fileOf(1), limit) << length << " / " << limit;
                continue;
            }
            EXPECT_LE(fileOf(*size), limit) << length << " / " << limit;
            // Together with the line above, this pins the answer as the largest fitting size: one
            // byte more must overflow.
            EXPECT_GT(fileOf(*size + 1), limit) << length << " / " << limit;
        }
    }
}

// The result is the smallest size accepted by the part limit: its quotient is below kMostParts,
// and one byte less would reach it. The lengths sit on and around multiples of 1000, plus the
// largest length.
TEST(SplitSizing, SmallestSizeWithinThePartLimit) {
    for (const std::int64_t length : std::vector<std::int64_t>{1000, 1001, 1999, 2000, 64'000, 1'447'034'999, kLargest}) {
        const std::int64_t smallest = smallestPartSizeWithinLimit(length);
        EXPECT_LT(length / smallest, kMostParts) << length;
        EXPECT_GE(length / (smallest - 1), kMostParts) << length;
    }
}

TEST(InfoJson, StringsAreValidJsonAndSafeOnATerminal) {
    const std::pair<std::string, std::string> cases[] = {
        {"a.txt", "\"a.txt\""},
        {"año ñ €.doc", "\"año ñ €.doc\""},
        {"comillas \" y \\", "\"comillas \\\" y \\\\\""},
        {"a\x1b[2Jb\nc\td", "\"a\\u001b[2Jb\\u000ac\\u0009d\""},
        {"del\x7f c1\xc2\x85", "\"del\\u007f c1\\u0085\""},
        {"mal\xff\xc3", "\"mal\\ufffd\\ufffd\""},
        {"", "\"\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(jsonString(text), json) << text;
}

}  // namespace
}  // namespace zelvo::cli
