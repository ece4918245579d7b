// Command-line handling of zelvo-cli: part sizes, usage errors and help.
#include <cstdint>
#include <limits>
#include <optional>

#include "cli/CliFixture.h"
#include "engine/part_format.h"

namespace zelvo::test {
namespace {

// The standard error text expected when the source is smaller than the part size.
const std::string kTooSmall = "Ese archivo es mas pequeño que el tamaño del corte\n";
// Sizes up to this are checked exactly by cutting a file one byte longer into two parts.
constexpr std::int64_t kLargestExactCheck = 4 * 1024 * 1024;

// One spelling of the size option and the part size in bytes it must give.
struct ValidSizeCase {
    std::vector<std::string> option;  // the size option as typed
    std::int64_t bytes;
};
// gtest prints this form in failure messages to name the case.
void PrintTo(const ValidSizeCase& c, std::ostream* os) {
    for (const std::string& word : c.option) *os << word << " ";
    *os << "-> " << c.bytes;
}

class ValidSize : public CliTest, public ::testing::WithParamInterface<ValidSizeCase> {};

// A source one byte longer than the size must give two parts. For example, with -s1000 a 1001-byte
// file gives a part 0 whose header records 1000, and a part 1 of 1 byte.
TEST_P(ValidSize, BecomesThePartSizeInPart0) {
    const ValidSizeCase& c = GetParam();
    std::vector<std::string> arguments = {"split", "src.bin"};
    arguments.insert(arguments.end(), c.option.begin(), c.option.end());
    // Sizes above 4 MiB are checked only by being accepted: a 10-byte source gives exit 1 and the
    // too-small error, not the usage error (exit 2) an unusable size gives.
    if (c.bytes > kLargestExactCheck) {
        // Too big to cut here; a small source shows the size was taken (not refused as wrong).
        makeFile("src.bin", 10);
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, cliError("src.bin", kTooSmall));
        return;
    }
    makeFile("src.bin", static_cast<std::size_t>(c.bytes) + 1);
    const CliResult result = run(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Archivo cortado en 2 Partes.\n");
    const std::optional<PartHeader> header = ReadPartHeader(work.file("src.bin.0"));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->partSize, c.bytes);
    EXPECT_EQ(std::filesystem::file_size(work.file("src.bin.1")), 1u);
}

// The short option, glued or separate, the long option with "=" or a separate value, and -b in
// both forms must all read 1000 as bytes.
INSTANTIATE_TEST_SUITE_P(
    OptionSpellings, ValidSize,
    ::testing::Values(ValidSizeCase{{"-s1000"}, 1000}, ValidSizeCase{{"-s", "1000"}, 1000},
                      ValidSizeCase{{"--size=1000"}, 1000}, ValidSizeCase{{"--size", "1000"}, 1000},
                      ValidSizeCase{{"-b", "1000"}, 1000}, ValidSizeCase{{"-b1000"}, 1000}));

// This wraps a size text in the separate "-s" spelling.
ValidSizeCase sized(const std::string& text, std::int64_t bytes) { return {{"-s", text}, bytes}; }

// K/KiB/M/MiB and the others are powers of 1024 and KB/MB are powers of 1000, with letter case
// ignored, and any fraction of a byte is dropped. For example, 1.38M is 1447034.88, giving
// 1447034, and 0.001G is 1073741.824, giving 1073741. The 1023 case holds only because the text is
// not read through a double, where 0.99999999999999999999 equals 1.0.
INSTANTIATE_TEST_SUITE_P(
    SizeSpellings, ValidSize,
    ::testing::Values(sized("1", 1), sized("007", 7),
                      sized("2K", 2048), sized("2k", 2048), sized("2KiB", 2048), sized("2kib", 2048),
                      sized("2KB", 2000), sized("2kb", 2000), sized("1.5K", 1536), sized("1.5KB", 1500),
                      sized("0.1K", 102),  // 102.4 cut down
                      sized("1M", 1048576), sized("1m", 1048576), sized("1MiB", 1048576), sized("1MIB", 1048576),
                      sized("1MB", 1000000), sized("1Mb", 1000000), sized("1.38M", 1447034),
                      sized("1.44MB", 1440000), sized("1.999999999M", 2097151),
                      sized("0.001G", 1073741), sized("0.001GiB", 1073741), sized("0.001GB", 1000000),
                      sized("0.000001T", 1099511), sized("0.000001tib", 1099511), sized("0.000001TB", 1000000),
                      sized("0.99999999999999999999K", 1023),  // no rounding up to 1024
                      // Beyond what can be cut here: taken, then too big for a small source.
                      sized("2147483647", 2147483647), sized("2147483648", 2147483648),
                      sized("2G", 2147483648), sized("3GB", 3000000000), sized("1T", 1099511627776),
                      sized("1TiB", 1099511627776), sized("1tb", 1000000000000),
                      sized("9223372036854775807", 9223372036854775807)));

// Each parameter is a size text that must be refused.
class UnusableSize : public CliTest, public ::testing::WithParamInterface<std::string> {};

// A size that cannot cut any file is a usage error, said in the split's own words, before the
// source is even looked at.
TEST_P(UnusableSize, IsAUsageErrorAndNothingIsWritten) {
    // An existing source and a missing one must give the same usage error, which shows the size is
    // checked before the file is opened.
    makeFile("src.bin", 5000);
    for (const char* file : {"src.bin", "no-existe.bin"}) {
        const CliResult result = run({"split", file, "--size=" + GetParam()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("zelvo-cli: Tamaño incorrecto: " + GetParam() + "\nUso: zelvo-cli"))
            << result.err;
        EXPECT_EQ(listing(), std::set<std::string>{"src.bin"});
    }
}

// The refused sizes are zero, sizes under one byte (0.0001K is 0.1024 bytes), negative sizes, and
// 9223372036854775808 and 8388608T, both 2^63, one past the largest signed 64-bit count. Also
// refused are a fraction without a unit, malformed numbers and units, surrounding blanks, an
// exponent, and a "+" sign.
INSTANTIATE_TEST_SUITE_P(Sizes, UnusableSize,
                         ::testing::Values("0", "000", "0K", "0.0001K", "-5", "-1.5M", "9223372036854775808",
                                           "8388608T", "99999999999999999999K", "", "abc", "1.5", "1.",
                                           ".5M", "1,5M", "12X", "1.2.3M", "M", "1MBB", "1B", " 1M", "1M ",
                                           "--5", "-", "1e6", "+5"));

// The cases are --parts together with a size, and part counts of zero, below zero, or not whole.
TEST_F(CliTest, SizeAndPartsTogetherOrABadCountAreUsageErrors) {
    makeFile("src.bin", 5000);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"split", "src.bin", "-s", "1K", "--parts", "3"},
          {"split", "src.bin", "--parts", "0"}, {"split", "src.bin", "--parts=-2"},
          {"split", "src.bin", "--parts", "2.5"}}) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.back();
        // Only the presence of the usage lines is checked here, not the wording of the first line.
        EXPECT_NE(result.err.find("Uso: zelvo-cli"), std::string::npos) << result.err;
        EXPECT_EQ(listing(), std::set<std::string>{"src.bin"});
    }
}

struct UsageCase {
    std::vector<std::string> arguments;
    std::string message;  // what the first line must say
};
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << "zelvo-cli";
    for (const std::string& argument : c.arguments) *os << " " << argument;
}

class UsageError : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

// No file is made for any of these, so the working folder must stay empty.
TEST_P(UsageError, ExitsWithTwoAndTheUsageLines) {
    const CliResult result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("zelvo-cli: " + GetParam().message + "\n")) << result.err;
    EXPECT_NE(result.err.find("Uso: zelvo-cli split ARCHIVO"), std::string::npos);
    EXPECT_TRUE(listing().empty());
}

// "-qx" shows that bundled short options are read one by one: -q is taken and -x refused. A base
// name containing "/" or "\", or equal to "..", is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageError,
    ::testing::Values(
        UsageCase{{}, "falta la orden"},
        UsageCase{{"cortar", "a"}, "orden desconocida: cortar"},
        UsageCase{{"split"}, "split necesita exactamente un archivo"},
        UsageCase{{"split", "a", "b"}, "split necesita exactamente un archivo"},
        UsageCase{{"split", "a", "--size"}, "falta el valor de --size"},
        UsageCase{{"split", "a", "-x"}, "opción desconocida: -x"},
        UsageCase{{"split", "a", "--crc=1"}, "la opción --crc no lleva valor"},
        UsageCase{{"split", "a", "-s"}, "falta el valor de -s"},
        UsageCase{{"split", "a", "-qx"}, "opción desconocida: -x"},
        UsageCase{{"split", "a", "-s", "0"}, "Tamaño incorrecto: 0"},
        UsageCase{{"split", "a", "--parts", "cero"}, "número de partes incorrecto: cero"},
        UsageCase{{"split", "a", "--yes"}, "opción desconocida: --yes"},
        UsageCase{{"split", "a", "-n", "../escape"},
                  "el nombre base debe ser un nombre de archivo sin \"/\" ni \"\\\": ../escape"},
        UsageCase{{"split", "a", "-n", ".."},
                  "el nombre base debe ser un nombre de archivo sin \"/\" ni \"\\\": .."},
        UsageCase{{"split", "a", "-n", "a\\b"},
                  "el nombre base debe ser un nombre de archivo sin \"/\" ni \"\\\": a\\b"},
        UsageCase{{"split", "a", "--dest="}, "la carpeta de destino está vacía"},
        UsageCase{{"join", "a.1"}, "la parte 0 debe terminar en \".0\": a.1"},
        UsageCase{{"join", "a.0", "--crc"}, "opción desconocida: --crc"},
        UsageCase{{"join", "a.0", "--no-crc"}, "opción desconocida: --no-crc"},
        UsageCase{{"info", "a.0", "--quiet"}, "opción desconocida: --quiet"},
        UsageCase{{"verify", "a.0", "--json"}, "opción desconocida: --json"},
        UsageCase{{"info", "a.0", "b.0"}, "info necesita exactamente un archivo"},
        UsageCase{{"info", "a.0", "-y"}, "opción desconocida: -y"},
        UsageCase{{"verify", "a.txt"}, "la parte 0 debe terminar en \".0\": a.txt"}));

// The help text must go to standard output with exit status 0, whether it is asked for alone,
// after split, or as -h after join's arguments.
TEST_F(CliTest, HelpGoesToStandardOutput) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"split", "--help"}, {"join", "a.0", "-h"}}) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.out.starts_with("Uso: zelvo-cli split ARCHIVO")) << result.out;
        for (const char* needed : {"--delete-parts", "--no-crc", "--no-check-crc", "--parts", "--json",
                                   "--quiet", "--version", "BASE.999", "280 bytes", "unos 50 bytes",
                                   "2,147,483,647", "Windows-1252"})
            EXPECT_NE(result.out.find(needed), std::string::npos) << needed;
        EXPECT_EQ(result.err, "");
    }
}

// "--version" after split's arguments is still answered, and the split never starts.
TEST_F(CliTest, VersionGoesToStandardOutput) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, {"split", "datos.bin", "--version"}}) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        // The GNU form: program and version, the copyright line, the licence line.
        EXPECT_EQ(result.out, "zelvo-cli (Zelvo) " ZELVO_VERSION "\n"
                              "Copyright (C) 2026 Zelvo developers\n"
                              "Licencia MIT <https://opensource.org/licenses/MIT>.\n"
                              "Esto es software libre: puede modificarlo y redistribuirlo.\n"
                              "No hay NINGUNA GARANTÍA, en la medida en que lo permita la ley.\n");
        EXPECT_EQ(result.err, "");
    }
}

// The real program reads its options as GNU tools do: before or after the command word and the
// file, long ones abbreviated.
TEST_F(CliTest, OptionsBeforeOrAfterTheCommandAndAbbreviated) {
    // -q leaves standard output empty. At 1000 bytes a part, the 3000-byte source gives parts .0
    // to .2, and each pass writes over the files from the pass before, so the listing stays the
    // same.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-q", "split", "src.bin", "-s", "1000"}, {"split", "src.bin", "-s", "1000", "-q"},
          {"--qu", "split", "--si=1000", "src.bin"}}) {
        makeFile("src.bin", 3000);
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(listing(), (std::set<std::string>{"src.bin", "src.bin.0", "src.bin.1", "src.bin.2"}));
    }
    // "--vers" is taken as an abbreviation of --version.
    const CliResult version = run({"--vers"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("zelvo-cli")) << version.out;
}

TEST_F(CliTest, DoubleDashLetsAFileNameStartWithADash) {
    makeFile("-raro", 3000);
    // After "--" the word "-raro" is read as the file and not as an option; 3000 bytes at 1000
    // give 3 parts.
    const CliResult result = run({"split", "-s", "1000", "--", "-raro"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Archivo cortado en 3 Partes.\n");
}

}  // namespace
}  // namespace zelvo::test
