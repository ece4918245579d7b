// Command-line handling of zelvo-cli: part sizes, usage errors and help.
#include <optional>

#include "cli/CliFixture.h"
#include "engine/part_format.h"

namespace zelvo::test {
namespace {

const std::string kTooSmall = "Ese archivo es mas pequeño que el tamaño del corte\n";
const std::string kWrongSize = "Tamaño incorrecto\n";
// Sizes up to this are checked exactly by cutting a file one byte longer into two parts.
constexpr std::int64_t kLargestExactCheck = 4 * 1024 * 1024;

struct ValidSizeCase {
    std::string text;
    std::int64_t bytes;
};
void PrintTo(const ValidSizeCase& c, std::ostream* os) { *os << c.text << " -> " << c.bytes; }

class ValidSize : public CliTest, public ::testing::WithParamInterface<ValidSizeCase> {};

TEST_P(ValidSize, BecomesThePartSizeInPart0) {
    const ValidSizeCase& c = GetParam();
    if (c.bytes > kLargestExactCheck) {
        // Too big to cut here; a small source shows the size was taken (not refused as wrong).
        const std::string source = makeFile("src.bin", 10);
        const CliResult result = run({"split", source, "-s", c.text});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, kTooSmall);
        return;
    }
    const std::string source = makeFile("src.bin", static_cast<std::size_t>(c.bytes) + 1);
    const CliResult result = run({"split", source, "--size", c.text});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Archivo cortado en 2 Partes.\n");
    const std::optional<PartHeader> header = ReadPartHeader(work.file("src.bin.0"));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->partSize, c.bytes);
    EXPECT_EQ(std::filesystem::file_size(work.file("src.bin.1")), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ValidSize,
    ::testing::Values(ValidSizeCase{"1", 1}, ValidSizeCase{"1000", 1000},
                      ValidSizeCase{"007", 7},
                      ValidSizeCase{"1.38M", 1447034},          // floor(1.38 x 1,048,576)
                      ValidSizeCase{"1M", 1048576}, ValidSizeCase{"1m", 1048576},
                      ValidSizeCase{"2K", 2048}, ValidSizeCase{"1.5K", 1536},
                      ValidSizeCase{"0.1K", 102},               // 102.4 cut down
                      ValidSizeCase{"1.1K", 1126},              // 1126.4 cut down
                      ValidSizeCase{"1.5KB", 1500}, ValidSizeCase{"1.44MB", 1440000},
                      ValidSizeCase{"2.50kb", 2500},
                      ValidSizeCase{"0.001G", 1073741},         // 1,073,741.824 cut down
                      ValidSizeCase{"0.001GB", 1000000},
                      ValidSizeCase{"1.999999999M", 2097151},
                      ValidSizeCase{"1.0000000001M", 1048576},
                      ValidSizeCase{"0.99999999999999999999K", 1023},  // no rounding up to 1024
                      ValidSizeCase{"2147483647", 2147483647}, ValidSizeCase{"1.99G", 2136746229},
                      ValidSizeCase{"2GB", 2000000000}));

class IncorrectSize : public CliTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(IncorrectSize, IsRefusedAndNothingIsWritten) {
    const std::string source = makeFile("src.bin", 5000);
    const CliResult result = run({"split", source, "-s", GetParam()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, kWrongSize);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(listing(), std::set<std::string>{"src.bin"});

    const CliResult missing = run({"split", "no-existe.bin", "-s", GetParam()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Archivo NO existe!\n");  // the engine's order of checks holds
}

INSTANTIATE_TEST_SUITE_P(Sizes, IncorrectSize,
                         ::testing::Values("0", "000", "0K", "0.0001K", "-5", "-1.5M", "9223372037GB",
                                           "9999999999G", "99999999999", "99999999999999999999K"));

class UnparsableSize : public CliTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(UnparsableSize, IsAUsageError) {
    const std::string source = makeFile("src.bin", 5000);
    const CliResult result = run({"split", source, "--size=" + GetParam()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Uso: zelvo-cli"), std::string::npos) << result.err;
    EXPECT_EQ(listing(), std::set<std::string>{"src.bin"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnparsableSize,
                         ::testing::Values("", "abc", "1.5", "1.", ".5M", "1,5M", "12X", "1.2.3M", "M",
                                           "1MBB", " 1M", "1M ", "--5", "-", "1e6", "+5"));

struct UsageCase {
    std::vector<std::string> arguments;
    std::string message;  // what the first line must say
};
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << "zelvo-cli";
    for (const std::string& argument : c.arguments) *os << " " << argument;
}

class UsageError : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, ExitsWithTwoAndTheUsageLines) {
    const CliResult result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("zelvo-cli: " + GetParam().message + "\n")) << result.err;
    EXPECT_NE(result.err.find("Uso: zelvo-cli split ARCHIVO"), std::string::npos);
    EXPECT_TRUE(listing().empty());
}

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
        UsageCase{{"split", "a", "--yes"}, "opción desconocida: --yes"},
        UsageCase{{"split", "a", "-n", "../escape"},
                  "el nombre base debe ser un nombre de archivo sin \"/\": ../escape"},
        UsageCase{{"split", "a", "-n", ".."},
                  "el nombre base debe ser un nombre de archivo sin \"/\": .."},
        UsageCase{{"split", "a", "--dest="}, "la carpeta de destino está vacía"},
        UsageCase{{"join", "a.1"}, "la parte 0 debe terminar en \".0\": a.1"},
        UsageCase{{"join", "a.0", "--crc"}, "opción desconocida: --crc"},
        UsageCase{{"info", "a.0", "b.0"}, "info necesita exactamente un archivo"},
        UsageCase{{"info", "a.0", "-y"}, "opción desconocida: -y"},
        UsageCase{{"verify", "a.txt"}, "la parte 0 debe terminar en \".0\": a.txt"}));

TEST_F(CliTest, HelpGoesToStandardOutput) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"split", "--help"}, {"join", "a.0", "-h"}}) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.out.starts_with("Uso: zelvo-cli split ARCHIVO")) << result.out;
        EXPECT_NE(result.out.find("--delete-parts"), std::string::npos);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(CliTest, DoubleDashLetsAFileNameStartWithADash) {
    makeFile("-raro", 3000);
    const CliResult result = run({"split", "-s", "1000", "--", "-raro"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Archivo cortado en 3 Partes.\n");
}

}  // namespace
}  // namespace zelvo::test
