// Names in any script through zelvo-cli: split, info and join bring back the source's name.
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "cli/CliFixture.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;

const std::string kJoined = "Trabajo terminado.\nSe ha recreado el archivo original.\n";

struct NameCase {
    const char* why;
    std::string name;      // the source's name
    std::string stored;    // the header's name field
    std::string rebuilt;   // the name the join gives the rebuilt file
    std::string shown{};   // the name info shows, when not the rebuilt name itself
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.why; }

class NameRoundTrip : public CliTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameRoundTrip, JoinRestoresTheName) {
    const NameCase& c = GetParam();
    fs::create_directory(work.path() / "partes");
    fs::create_directory(work.path() / "salida");
    const std::vector<std::uint8_t> original = readFile(makeFile(c.name, 2500));

    const CliResult split = run({"split", c.name, "-s", "1000", "-d", "partes", "-n", "juego"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, "Archivo cortado en 3 Partes.\n");
    const std::vector<std::uint8_t> part0 = readFile(work.file("partes/juego.0"));
    EXPECT_EQ(std::string(part0.begin() + 14, part0.begin() + 14 + static_cast<std::ptrdiff_t>(c.stored.size() + 5)),
              c.stored + "?????");

    const CliResult info = run({"info", "partes/juego.0"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    const std::string shown = c.shown.empty() ? c.rebuilt : c.shown;
    EXPECT_TRUE(info.out.starts_with("name: " + shown + "\nsize: 2500\n")) << info.out;

    const CliResult join = run({"join", "partes/juego.0", "-d", "salida"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(join.out, kJoined);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work.path() / "salida")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{c.rebuilt});
    EXPECT_EQ(readFile(work.file("salida/" + c.rebuilt)), original);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, NameRoundTrip,
    ::testing::Values(
        NameCase{"Japanese", "日本語 ü €.bin", "日本語 ü €.bin", "日本語 ü €.bin"},
        NameCase{"Greek", "Ελληνικά.txt", "Ελληνικά.txt", "Ελληνικά.txt"},
        NameCase{"Cyrillic", "Кириллица.doc", "Кириллица.doc", "Кириллица.doc"},
        NameCase{"emoji", "foto 😀 playa.jpg", "foto 😀 playa.jpg", "foto 😀 playa.jpg"},
        // Stored one byte per letter, exactly as older sets.
        NameCase{"Windows-1252 accents", "Año ñandú €.doc", "A\xF1o \xF1" "and\xFA \x80.doc", "Año ñandú €.doc"},
        // Stored as older sets store it, but its bytes are UTF-8 too: the reader takes them so.
        NameCase{"Windows-1252 bytes that form UTF-8", "Ã©tÃ©.txt", "\xC3\xA9t\xC3\xA9.txt", "été.txt"},
        // A C1 control (U+0085) has no Windows-1252 byte (0x85 is "…"): stored as UTF-8.
        NameCase{"C1 control", "a\u0085b.txt", "a\xC2\x85" "b.txt", "a\u0085b.txt", "a\\u0085b.txt"}),
    [](const auto& info) {
        std::string name = info.param.why;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A locale whose file names are ISO-8859-1, generated for the test (LOCPATH), so that it runs
// without root and whatever locales the machine has.
class Latin1Locale : public CliTest {
protected:
    void SetUp() override {
        const std::string command = "localedef -i es_ES -f ISO-8859-1 '" + locales.file(kLocale) + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // localedef says 1 for warnings it still writes the locale after.
        if (!fs::exists(locales.path() / kLocale / "LC_CTYPE"))
            GTEST_SKIP() << "localedef cannot make " << kLocale << " here (status " << status
                         << "; scripts/setup-debian.sh installs the locales package)";
    }

    // zelvo-cli run under the locale (or under C.UTF-8).
    CliResult runIn(bool latin1, const std::vector<std::string>& arguments) {
        setenv("LOCPATH", locales.path().c_str(), 1);
        setenv("LC_ALL", latin1 ? kLocale : "C.UTF-8", 1);
        const CliResult result = run(arguments);
        unsetenv("LOCPATH");
        unsetenv("LC_ALL");
        return result;
    }

    static constexpr const char* kLocale = "es_ES.ISO-8859-1";
    TempDir locales;
};

// "café.bin" written in ISO-8859-1 (é is byte E9) is stored as the same name, café.bin, as any
// other system reads it, and joined back under the locale's own bytes.
TEST_F(Latin1Locale, NameIsDecodedForTheHeaderAndEncodedBackOnJoin) {
    const std::string latin1Name = "caf\xE9.bin";
    const std::vector<std::uint8_t> original = readFile(makeFile(latin1Name, 2500));
    const CliResult split = runIn(true, {"split", latin1Name, "-s", "1000", "-n", "juego", "--delete-source"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    const CliResult info = runIn(false, {"info", "juego.0"});
    EXPECT_TRUE(info.out.starts_with("name: café.bin\n")) << info.out;

    const CliResult join = runIn(true, {"join", "juego.0"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(join.out, kJoined);
    EXPECT_EQ(readFile(work.file(latin1Name)), original);
    EXPECT_FALSE(fs::exists(work.file("caf_.bin")));
}

// A stored name the locale cannot write ("€" has no code in ISO-8859-1) is said and the join
// refused: no other name is made up, nothing is written.
TEST_F(Latin1Locale, NameTheLocaleCannotWriteIsRefusedNotReplaced) {
    makeFile("€uro.bin", 2500);
    ASSERT_EQ(runIn(false, {"split", "€uro.bin", "-s", "1000", "-n", "juego", "--delete-source"}).exitCode, 0);
    const CliResult join = runIn(true, {"join", "juego.0"});
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_EQ(join.out, "");
    EXPECT_TRUE(join.err.starts_with(cliError("juego.0", "El nombre [€uro.bin] guardado en la parte 0 no se puede "
                                                         "escribir con la codificación de caracteres de este sistema")))
        << join.err;
    EXPECT_EQ(listing(), (std::set<std::string>{"juego.0", "juego.1", "juego.2"}));
}

}  // namespace
}  // namespace zelvo::test
