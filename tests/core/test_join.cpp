#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/split.h"
#include "engine/crc32.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/join.h"
#include "engine/shared_values.h"
#include "engine/split_lock.h"
#include "support/ReadOnlyFolder.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScriptedServices.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kCancelled = "Operación cancelada por el usuario....";
const std::string kCorrupt = "El archivo [*.0], esta corrupto..";
const std::string kCrcMismatch =
    "El CRC del archivo origen con el creado, NO coinciden!\r\n\r\nAlguna de las partes debe estar dañada o faltan partes..";
// The medium loop's prompt and question for part k of the test's set, which they name.
std::string prompt(const std::string& part) {
    return "Coloque el CD o el Diskette que contiene la siguiente parte....\r\n[" + part +
           "]\r\n\r\nPulse [Enter] para continuar.";
}
std::string question(const std::string& part) {
    return "Lo siento, no puedo encontrar la siguiente parte....\r\n[" + part +
           "]\r\n\r\n¿Desea cancelar la operación?";
}

class JoinTest : public ::testing::Test {
public:
    void SetUp() override {
        cancelRequested = false;
        fs::create_directory(dir.path() / "parts");
        fs::create_directory(dir.path() / "src");
    }

    // Splits data into parts/orig.bin.* and removes the source, so the join has a free name.
    Bytes makeSet(std::size_t length, std::int32_t partSize, bool withCrc = true, std::uint32_t seed = 5) {
        Bytes data = test::randomBytes(length, seed);
        test::writeFile(dir.file("src/orig.bin"), data);
        test::ScriptedServices splitServices;
        splitServices.options[EngineOption::storeCrc] = withCrc;
        EXPECT_EQ(SplitFile(splitServices, {dir.file("src/orig.bin"), dir.file("parts"), "orig.bin", partSize}).text,
                  "good");
        fs::remove(dir.file("src/orig.bin"));
        return data;
    }
    std::string part(int k) const { return dir.file("parts/orig.bin." + std::to_string(k)); }
    std::string rebuilt() const { return dir.file("parts/orig.bin"); }
    std::string join() { return JoinParts(services, {part(0)}).text; }
    // Writes a part 0 by hand: header fields as given, then data.
    void writePart0(const std::string& name, std::int32_t size, std::int32_t partSize, const Bytes& data,
                    std::int32_t crcField = 7) {
        std::string header = BuildPartHeader(crcField, name, size, partSize);
        Bytes bytes(header.begin(), header.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        test::writeFile(part(0), bytes);
    }

    test::TempDir dir;
    test::ScriptedServices services;
};

// A "\\" in the parts' names is part of the name, not a folder: the file is rebuilt beside them.
TEST_F(JoinTest, BackslashInThePartsNamesIsNoFolder) {
    const Bytes data = test::randomBytes(2500);
    test::writeFile(dir.file("src/orig.bin"), data);
    test::ScriptedServices splitServices;
    ASSERT_TRUE(SplitFile(splitServices, {dir.file("src/orig.bin"), dir.file("parts"), "a\\b", 1000}).good());
    fs::remove(dir.file("src/orig.bin"));
    EXPECT_EQ(JoinParts(services, {dir.file("parts/a\\b.0")}).text, "good");
    EXPECT_EQ(test::readFile(rebuilt()), data);
}

TEST_F(JoinTest, RoundTripsAreByteIdentical) {
    std::mt19937 random(42);
    for (int round = 0; round < 12; ++round) {
        std::int32_t partSize = std::uniform_int_distribution<std::int32_t>(1, 300000)(random);
        std::size_t length = std::uniform_int_distribution<std::size_t>(std::size_t(partSize) + 1,
                                                                         std::size_t(partSize) * 7)(random);
        bool withCrc = round % 2 == 0;
        Bytes data = makeSet(length, partSize, withCrc, std::uint32_t(round));
        services = {};
        services.options[EngineOption::checkCrc] = withCrc;
        ASSERT_EQ(join(), "good") << length << "/" << partSize;
        EXPECT_EQ(test::readFile(rebuilt()), data) << length << "/" << partSize;
        EXPECT_TRUE(services.messages.empty());
        EXPECT_FALSE(services.busy);
        EXPECT_EQ(services.progress.back().percentage, 0);
        EXPECT_EQ(services.progress[services.progress.size() - 2].percentage, 100);
        EXPECT_EQ(services.lastDone, length);
        EXPECT_TRUE(fs::exists(part(0)));
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
}

TEST_F(JoinTest, OptionsAreReadAtTheirSteps) {
    makeSet(5000, 1000);
    services.options[EngineOption::checkCrc] = true;
    services.options[EngineOption::deleteParts] = true;
    ASSERT_EQ(join(), "good");
    EXPECT_EQ(services.optionReads, (std::vector<EngineOption>{EngineOption::rebuildBesideParts, EngineOption::checkCrc,
                                                               EngineOption::deleteParts}));
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(fs::exists(part(k))) << k;
    EXPECT_EQ(fs::file_size(rebuilt()), 5000u);
}

// "Delete the parts" never costs a damaged set its parts: a set that records a CRC-32 is checked
// before its parts go, whether or not the check was asked for; a mismatch keeps the parts and
// leaves nothing under the final name. A set cut without a CRC has nothing to check.
TEST_F(JoinTest, PartsAreDeletedOnlyAfterAPassedCheck) {
    struct Case {
        bool recorded, damaged, check, deleteParts;
        const char* result;
        bool partsStay;
    };
    const Case cases[] = {
        {true, true, false, true, "mismatch", true},   {true, true, true, true, "mismatch", true},
        {true, true, false, false, "good", true},      {true, true, true, false, "mismatch", true},
        {true, false, false, true, "good", false},     {true, false, true, true, "good", false},
        {false, true, false, true, "good", false},     {false, false, false, true, "good", false},
    };
    for (const Case& c : cases) {
        const std::string row = std::string(c.recorded ? "recorded" : "no crc") + (c.damaged ? " damaged" : "") +
                                (c.check ? " check" : "") + (c.deleteParts ? " delete" : "");
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
        Bytes data = makeSet(5000, 1000, c.recorded);
        if (c.damaged) {
            Bytes third = test::readFile(part(3));
            for (int i = 10; i < 13; ++i) third[i] ^= 0x5a;
            test::writeFile(part(3), third);
        }
        services = {};
        services.options[EngineOption::checkCrc] = c.check;
        services.options[EngineOption::deleteParts] = c.deleteParts;
        const std::string expected = std::string(c.result) == "good" ? "good" : kCrcMismatch;
        EXPECT_EQ(join(), expected) << row;
        for (int k = 0; k <= 4; ++k) EXPECT_EQ(fs::exists(part(k)), c.partsStay) << row << " part " << k;
        EXPECT_EQ(fs::exists(rebuilt()), expected == "good") << row;
        if (expected == "good" && !c.damaged) {
            EXPECT_EQ(test::readFile(rebuilt()), data) << row;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "parts"), fs::directory_iterator{}),
                  (c.partsStay ? 5 : 0) + (expected == "good" ? 1 : 0))
            << row << ": no temporary file stays";
    }
}

TEST_F(JoinTest, ResultTextsOfABrokenSet) {
    struct Case {
        const char* why;
        std::function<void(JoinTest&)> breakIt;
        std::function<std::string(JoinTest&)> expected;
    };
    const std::vector<Case> cases{
        {"part 4 missing", [](JoinTest& t) { fs::remove(t.part(4)); },
         [](JoinTest& t) {
             return "Lo siento, NO puedo hallar el archivo [" + t.part(4) + "] \r\nLa operacion se cancelara ......";
         }},
        {"five absent numbers end the count",
         [](JoinTest& t) { for (int k : {4, 6, 8, 10, 12}) fs::remove(t.part(k)); },
         [](JoinTest& t) {
             return "Lo siento, NO puedo hallar el archivo [" + t.part(4) + "] \r\nLa operacion se cancelara ......";
         }},
        {"middle part too short", [](JoinTest& t) { fs::resize_file(t.part(2), 10); },
         [](JoinTest& t) { return "Archivo " + t.part(2) + ", mide 10\r\n"; }},
        {"last part too long", [](JoinTest& t) { fs::resize_file(t.part(13), 1500); },
         [](JoinTest& t) { return "Archivo " + t.part(13) + ", mide 1500\r\n"; }},
        {"last part too short", [](JoinTest& t) { fs::resize_file(t.part(13), 0); },
         [](JoinTest& t) { return "Archivo " + t.part(13) + ", mide 0\r\n"; }},
        {"last part missing", [](JoinTest& t) { fs::remove(t.part(13)); },
         [](JoinTest& t) {
             return "Lo siento, NO puedo hallar el archivo [" + t.part(13) + "] \r\nLa operacion se cancelara ......";
         }},
        {"part 0 short of the part size", [](JoinTest& t) { fs::resize_file(t.part(0), fs::file_size(t.part(0)) - 1); },
         [](JoinTest& t) { return "Archivo " + t.part(0) + ", mide " + std::to_string(fs::file_size(t.part(0))) + "\r\n"; }},
        {"a damaged byte", [](JoinTest& t) {
             Bytes bytes = test::readFile(t.part(3));
             bytes[17] ^= 0x40;
             test::writeFile(t.part(3), bytes);
         },
         [](JoinTest&) { return kCrcMismatch; }},
    };
    // A file already at the rebuilt name, which the user agreed to replace, stays as it was
    // whatever is wrong with the set, and nothing else is left behind.
    const Bytes precious = test::randomBytes(777, 9);
    for (const Case& c : cases) {
        makeSet(13001, 1000);
        services = {};
        services.options[EngineOption::checkCrc] = true;
        services.options[EngineOption::deleteParts] = true;
        services.answers = {Answer::yes};
        test::writeFile(rebuilt(), precious);
        c.breakIt(*this);
        const std::string expected = c.expected(*this);
        const auto entries = [&] { return std::distance(fs::directory_iterator(dir.path() / "parts"), fs::directory_iterator()); };
        const auto entriesBefore = entries();
        EXPECT_EQ(join(), expected) << c.why;
        EXPECT_FALSE(services.busy) << c.why;
        EXPECT_TRUE(fs::exists(part(0))) << c.why << ": parts stay after a failed join";
        EXPECT_EQ(test::readFile(rebuilt()), precious) << c.why;
        EXPECT_EQ(entries(), entriesBefore) << c.why;
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
}

// The count of parts info shows is taken over the numbers part 0's header names, so that it
// never disagrees with the missing-part status, however many numbers are absent in a row; the
// join names the first missing part.
TEST_F(JoinTest, PartsFoundCountsThePartsTheHeaderNames) {
    const std::string missing4 = "Lo siento, NO puedo hallar el archivo [" + part(4) + "] \r\nLa operacion se cancelara ......";
    struct Case {
        const char* why;
        std::vector<int> absent;
        std::string result;
        int partsFound;
    };
    const std::vector<Case> cases{
        {"four absent numbers, then parts again", {4, 5, 6, 7}, missing4, 10},
        {"five absent numbers in a row", {4, 5, 6, 7, 8}, missing4, 9},
        {"absent numbers scattered between parts", {4, 6, 8, 10, 12}, missing4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        makeSet(13001, 1000);
        for (int k : c.absent) fs::remove(part(k));
        auto report = InspectPartSet(part(0));
        ASSERT_TRUE(report);
        EXPECT_EQ(report->partsFound, c.partsFound);
        EXPECT_EQ(report->partsExpected, 14);
        EXPECT_EQ(report->status, SetProblem::missingPart);
        services = {};
        EXPECT_EQ(join(), c.result);
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
}

// Every middle part, the last one (n - 1) included, must hold exactly the part size, even when
// the last part makes up the difference so that the total length is right.
TEST_F(JoinTest, MiddlePartLengthsAreCheckedUpToTheLastMiddlePart) {
    struct Case {
        int middle;
        std::int64_t middleLength;
        std::int64_t lastLength;
    };
    const std::vector<Case> cases{
        {5, 1001, 0},
        {12, 1001, 0},
        {12, 999, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middle);
        makeSet(13001, 1000, false);
        fs::resize_file(part(c.middle), std::uintmax_t(c.middleLength));
        fs::resize_file(part(13), std::uintmax_t(c.lastLength));
        const std::string expected = "Archivo " + part(c.middle) + ", mide " + std::to_string(c.middleLength) + "\r\n";
        EXPECT_EQ(VerifyPartSet(services, part(0)).text, expected);
        services = {};
        EXPECT_EQ(join(), expected);
        EXPECT_FALSE(fs::exists(rebuilt()));
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
}

// The header's size and part-size fields decide the set: part 0 holds the part size in data, or
// the whole size when one part holds it all; a part 0 that disagrees is refused before anything
// is drawn or written, and a set of more than 1000 parts reads as corrupt. The bar follows the
// size field: floor(done / size x 100) after every chunk, then back to 0.
TEST_F(JoinTest, HeaderFieldsDecideTheSetAndTheBar) {
    const std::string wrongPart0 = "Archivo " + part(0) + ", mide ";
    struct Case { std::int32_t size; Bytes data; std::string result; std::vector<std::int16_t> bar; };
    const std::vector<Case> cases{
        {1447034, {}, kCorrupt, {}},
        {5, {1, 2, 3}, wrongPart0 + "45\r\n", {}},
        {0, {1, 2, 3}, wrongPart0 + "45\r\n", {}},
        {1, test::randomBytes(1000), wrongPart0 + "1042\r\n", {}},
        {3, {1, 2, 3}, "good", {33, 66, 100, 0}},
        {0, {}, "good", {0}},
    };
    for (const Case& c : cases) {
        services = {};
        fs::remove(rebuilt());
        writePart0("orig.bin", c.size, 1000, c.data);
        EXPECT_EQ(join(), c.result) << c.size;
        std::vector<std::int16_t> drawn;
        for (const auto& p : services.progress) drawn.push_back(p.percentage);
        EXPECT_EQ(drawn, c.bar) << c.size;
        EXPECT_EQ(fs::exists(rebuilt()), c.result == "good") << c.size;
    }
}

// A part 0 with only its header holds none of the part size: the set is not one the split makes.
TEST_F(JoinTest, Part0WithOnlyItsHeaderIsRefused) {
    writePart0("orig.bin", 8, 4, {});
    test::writeFile(part(1), {1, 2, 3, 4});
    test::writeFile(part(2), {5, 6, 7, 8});
    EXPECT_EQ(join(), "Archivo " + part(0) + ", mide " + std::to_string(fs::file_size(part(0))) + "\r\n");
    EXPECT_FALSE(fs::exists(rebuilt()));
}

TEST_F(JoinTest, RefusalsBeforeTheCopy) {
    makeSet(3000, 1000);
    writePart0("   ", 3000, 1000, {});
    EXPECT_EQ(join(), kCorrupt);
    writePart0("../escape", 3000, 1000, {});
    EXPECT_EQ(join(), kCorrupt);
    EXPECT_FALSE(fs::exists(dir.file("escape")));

    services.options[EngineOption::rebuildBesideParts] = false;
    // With a part 0 whose header does not read the parts are no older set: a split would refuse
    // to clear them.
    for (int k = 0; k < 3; ++k) fs::remove(part(k));
    makeSet(3000, 1000);
    EXPECT_EQ(join(), "Error en la ruta indicada");
    EXPECT_EQ(services.browseTitles.size(), 1u);

    test::writeFile(dir.file("parts/not-part-zero.1"), {1});
    EXPECT_EQ(JoinParts(services, {dir.file("parts/not-part-zero.1")}).text,
              "El archivo [" + dir.file("parts/not-part-zero.1") +
                  "] no es la parte 0 de un juego de cortes (debe terminar en .0)");
    EXPECT_FALSE(fs::exists(rebuilt()));
}

TEST_F(JoinTest, ReadOnlyFolderOfThePartsIsRefused) {
    makeSet(3000, 1000);
    test::ReadOnlyFolder readOnly(dir.file("parts"));
    if (!readOnly.active()) GTEST_SKIP() << "no read-only mount possible here";
    EXPECT_EQ(join(), "No se puede escribir en la ruta indicada");
    EXPECT_FALSE(fs::exists(rebuilt()));
}

TEST_F(JoinTest, ChosenFolderReceivesTheRebuiltFile) {
    Bytes data = makeSet(3000, 1000);
    fs::create_directory(dir.path() / "chosen");
    services.options[EngineOption::rebuildBesideParts] = false;
    services.folders = {dir.file("chosen")};
    EXPECT_EQ(join(), "good");
    EXPECT_EQ(test::readFile(dir.file("chosen/orig.bin")), data);
}

TEST_F(JoinTest, OverwriteQuestion) {
    makeSet(3000, 1000);
    test::writeFile(rebuilt(), {9, 9});
    services.answers = {Answer::no};
    EXPECT_EQ(join(), "Usuario cancelo la operación");
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "El archivo [orig.bin] ya existe!\r\n¿Desea sobre-escribirlo?");
    EXPECT_EQ(services.messages[0].title, "  Confirme Operación");
    EXPECT_EQ(services.messages[0].buttons, BoxButtons::yesNo);
    EXPECT_EQ(services.messages[0].icon, BoxIcon::question);
    EXPECT_EQ(services.hides, 1);
    EXPECT_EQ(services.shows, 1);
    EXPECT_EQ(test::readFile(rebuilt()), (Bytes{9, 9}));

    // Accepted, but the set is incomplete: the old file must survive.
    fs::remove(part(1));
    services.answers = {Answer::yes};
    EXPECT_TRUE(join().starts_with("Lo siento, NO puedo hallar el archivo"));
    EXPECT_EQ(test::readFile(rebuilt()), (Bytes{9, 9}));

    Bytes data = makeSet(3000, 1000);
    test::writeFile(rebuilt(), {9, 9});
    services.answers = {Answer::yes};
    EXPECT_EQ(join(), "good");
    EXPECT_EQ(test::readFile(rebuilt()), data);
}

// A link or a pipe standing at the rebuilt file's name is asked about like a file, and a Yes
// replaces the entry itself: nothing is ever written through it.
TEST_F(JoinTest, LinksAndPipesAtTheRebuiltNameAreReplacedNotFollowed) {
    fs::create_directory(dir.path() / "outside");
    const std::string target = dir.file("outside/target");
    struct Case {
        const char* what;
        std::function<void()> place;
    };
    const Case cases[] = {
        {"broken symbolic link", [&] { fs::create_symlink(target, rebuilt()); }},
        {"symbolic link to a file", [&] { test::writeFile(target, {1, 2, 3}); fs::create_symlink(target, rebuilt()); }},
        {"hard link", [&] { test::writeFile(target, {1, 2, 3}); fs::create_hard_link(target, rebuilt()); }},
        {"named pipe", [&] { ASSERT_EQ(mkfifo(rebuilt().c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(target);
        Bytes data = makeSet(3000, 1000);
        c.place();
        services.messages.clear();
        services.answers = {Answer::no};
        EXPECT_EQ(join(), "Usuario cancelo la operación");
        ASSERT_EQ(services.messages.size(), 1u);

        services.answers = {Answer::yes};
        EXPECT_EQ(join(), "good");
        EXPECT_FALSE(fs::is_symlink(rebuilt()));
        EXPECT_EQ(test::readFile(rebuilt()), data);
        EXPECT_TRUE(!fs::exists(target) || test::readFile(target) == (Bytes{1, 2, 3}));
        fs::remove(rebuilt());
    }
}

TEST_F(JoinTest, NeverWritesOverAPartItReads) {
    makeSet(3000, 1000);
    Bytes part1 = test::readFile(part(1));
    Bytes part0 = test::readFile(part(0));
    // The header names part 1 itself as the file to rebuild.
    auto header = ReadPartHeader(part(0));
    ASSERT_TRUE(header);
    writePart0("orig.bin.1", 3000, 1000, Bytes(part0.begin() + header->headerLength, part0.end()));
    services.answers = {Answer::yes};
    EXPECT_TRUE(join().starts_with("El archivo a recrear [" + part(1) + "] es una de las partes"));
    EXPECT_EQ(test::readFile(part(1)), part1);

    // A file of the rebuilt name that is a hard link to a part.
    writePart0("linked", 3000, 1000, Bytes(part0.begin() + header->headerLength, part0.end()));
    fs::create_hard_link(part(2), dir.file("parts/linked"));
    Bytes part2 = test::readFile(part(2));
    services.answers = {Answer::yes};
    EXPECT_TRUE(join().starts_with("El archivo a recrear [")) << "hard link";
    EXPECT_EQ(test::readFile(part(2)), part2);
    EXPECT_TRUE(services.messages.empty()) << "refused before the overwrite question";
}

TEST_F(JoinTest, NoCrcNoticeDoesNotFailTheJoin) {
    makeSet(3000, 1000, false);
    services.options[EngineOption::checkCrc] = true;
    EXPECT_EQ(join(), "good");
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "El archivo fue cortado sin la opcion, verificar CRC !");
    EXPECT_EQ(services.messages[0].title, "  Omitiendo comprobacion");
    EXPECT_EQ(services.messages[0].icon, BoxIcon::critical);
}

TEST_F(JoinTest, VanishedPartIsAskedForAgain) {
    Bytes data = makeSet(3000, 1000);
    fs::rename(part(2), dir.file("away"));
    // Removed after the count: the first events call comes right before the copy.
    fs::rename(dir.file("away"), part(2));
    services.onEvents = [&](int call) {
        if (call == 1) fs::rename(part(2), dir.file("away"));
    };
    services.onMessage = [&](const test::ShownMessage&) {
        if (services.messages.size() == 2) fs::rename(dir.file("away"), part(2));
    };
    EXPECT_EQ(join(), "good");
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0].text, prompt(part(2)));
    EXPECT_EQ(services.messages[0].title, "  Morvane");
    EXPECT_EQ(services.messages[0].icon, BoxIcon::information);
    EXPECT_EQ(test::readFile(rebuilt()), data);
}

TEST_F(JoinTest, VanishedPartQuestionCyclesUntilYes) {
    makeSet(3000, 1000);
    services.onEvents = [&](int call) {
        if (call == 1) fs::remove(part(2));
    };
    services.answers = {Answer::ok, Answer::ok, Answer::no, Answer::ok, Answer::ok, Answer::yes};
    EXPECT_EQ(join(), kCancelled);
    std::vector<std::string> texts;
    for (const auto& m : services.messages) texts.push_back(m.text);
    const std::string p = prompt(part(2)), q = question(part(2));
    EXPECT_EQ(texts, (std::vector<std::string>{p, p, q, p, p, q}));
    // No is the default: Enter on every box never cancels.
    EXPECT_EQ(services.messages[2].buttons, BoxButtons::yesNoDefaultNo);
    EXPECT_FALSE(cancelRequested);
    EXPECT_EQ(services.progress.back().percentage, 0);
    EXPECT_FALSE(fs::exists(rebuilt()));
}

// With nobody to put a medium back, the vanished part fails the join at once, named, without a
// box, and nothing is left under the rebuilt name.
TEST_F(JoinTest, VanishedPartWithNobodyToAskFailsAtOnceNamingIt) {
    makeSet(3000, 1000);
    services.mediumCanBeWaitedFor = false;
    services.onEvents = [&](int call) {
        if (call == 1) fs::remove(part(2));
    };
    EXPECT_EQ(join(), "Lo siento, NO puedo hallar el archivo [" + part(2) + "] \r\nLa operacion se cancelara ......");
    EXPECT_TRUE(services.messages.empty());
    EXPECT_FALSE(fs::exists(rebuilt()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "parts"), fs::directory_iterator()), 2);
}

// A cancelled join leaves nothing under the rebuilt name and no temporary file beside it, and a
// file that already had the name keeps its content.
TEST_F(JoinTest, CancelDuringTheCopyLeavesNothingBehind) {
    makeSet(3 * 600000, 600000);
    const Bytes precious = test::randomBytes(100, 3);
    test::writeFile(rebuilt(), precious);
    services.answers = {Answer::yes};
    // Events: 1 before part 0, then one per chunk; part 0 takes 524288 then 65536 and a tail.
    services.onEvents = [&](int call) {
        if (call == 2) cancelRequested = true;
    };
    EXPECT_EQ(join(), kCancelled);
    EXPECT_EQ(test::readFile(rebuilt()), precious);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "parts"), fs::directory_iterator()), 4);
    EXPECT_FALSE(cancelRequested);
    EXPECT_EQ(services.progress.back().percentage, 0);
    EXPECT_FALSE(services.busy);
}

TEST_F(JoinTest, CancelRequestedBeforeTheStartIsCleared) {
    makeSet(3000, 1000);
    cancelRequested = true;
    EXPECT_EQ(join(), "good");
}

TEST_F(JoinTest, DiskFullIsReported) {
    makeSet(3 * 1024 * 1024, 1024 * 1024);
    fs::create_directory(dir.path() / "small");
    if (::mount("tmpfs", dir.file("small").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    services.options[EngineOption::rebuildBesideParts] = false;
    services.folders = {dir.file("small")};
    std::string result = join();
    EXPECT_EQ(result, "Disco lleno! No se pudo escribir el archivo [" + dir.file("small") +
                          "/orig.bin]: No queda espacio en el dispositivo");
    EXPECT_FALSE(services.busy);
    EXPECT_TRUE(fs::exists(part(1)));
    EXPECT_TRUE(fs::is_empty(dir.path() / "small"));
    ::umount(dir.file("small").c_str());
}

TEST_F(JoinTest, VerifyAndInspectWriteNothing) {
    makeSet(13001, 1000);
    services.options[EngineOption::checkCrc] = true;
    EXPECT_TRUE(VerifyPartSet(services, part(0)).good());
    auto report = InspectPartSet(part(0));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->problem, "");
    EXPECT_EQ(report->partsFound, 14);
    EXPECT_EQ(report->partsExpected, 14);

    // info names the same fault as verify, except a damaged byte, which only the checksum sees.
    struct Case { const char* why; std::function<void(JoinTest&)> breakIt; std::string verify; std::string problem; };
    const std::string missing4 = "Lo siento, NO puedo hallar el archivo [" + part(4) + "] \r\nLa operacion se cancelara ......";
    const std::string short2 = "Archivo " + part(2) + ", mide 10\r\n";
    const std::string noLast = "Lo siento, NO puedo hallar el archivo [" + part(13) + "] \r\nLa operacion se cancelara ......";
    const std::vector<Case> cases{
        {"missing 4", [](JoinTest& t) { fs::remove(t.part(4)); }, missing4, missing4},
        {"short 2", [](JoinTest& t) { fs::resize_file(t.part(2), 10); }, short2, short2},
        {"no last part", [](JoinTest& t) { fs::remove(t.part(13)); }, noLast, noLast},
        {"damaged", [](JoinTest& t) {
             Bytes bytes = test::readFile(t.part(5));
             bytes[0] ^= 1;
             test::writeFile(t.part(5), bytes);
         },
         kCrcMismatch, ""},
    };
    for (const Case& c : cases) {
        makeSet(13001, 1000);
        c.breakIt(*this);
        EXPECT_EQ(VerifyPartSet(services, part(0)).text, c.verify) << c.why;
        auto broken = InspectPartSet(part(0));
        ASSERT_TRUE(broken);
        EXPECT_EQ(broken->problem, c.problem) << c.why;
        EXPECT_FALSE(fs::exists(rebuilt())) << c.why;
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
    writePart0("", 5, 5, {});
    EXPECT_EQ(VerifyPartSet(services, part(0)).text, kCorrupt);
    const auto corrupt = InspectPartSet(part(0));
    ASSERT_TRUE(corrupt);
    EXPECT_EQ(corrupt->status, SetProblem::corruptHeader);
    EXPECT_EQ(corrupt->problem, kCorrupt);
}

// Like the join, verify leaves the recorded CRC-32 alone when chkCrcJoin is off.
TEST_F(JoinTest, VerifyChecksTheCrcOnlyWhenAskedTo) {
    for (const bool check : {true, false}) {
        makeSet(13001, 1000);
        Bytes bytes = test::readFile(part(5));
        bytes[0] ^= 1;
        test::writeFile(part(5), bytes);
        services.options[EngineOption::checkCrc] = check;
        services.optionReads.clear();
        EXPECT_EQ(VerifyPartSet(services, part(0)).text, check ? kCrcMismatch : "good") << check;
        EXPECT_EQ(services.optionReads, std::vector<EngineOption>{EngineOption::checkCrc}) << check;
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
}

}  // namespace
}  // namespace zelvo

namespace zelvo {
namespace {

// Parts are read only when they are regular files of their own: a link (here to a file of the
// right length, as a hostile set would make it), a folder or a pipe at a part's name is refused
// before anything is written.
TEST_F(JoinTest, PartsThatAreNotRegularFilesAreRefused) {
    struct Case { const char* why; std::function<void(const std::string&)> replace; };
    const std::vector<Case> cases{
        {"link", [&](const std::string& p) {
             test::writeFile(dir.file("elsewhere"), test::randomBytes(1000));
             fs::create_symlink(dir.file("elsewhere"), p);
         }},
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        makeSet(3500, 1000);
        fs::remove(part(2));
        c.replace(part(2));
        services = {};
        const std::string notRegular = "El archivo [" + part(2) +
            "] no es un archivo normal (es un enlace, una carpeta, un dispositivo o una tuberia); no lo leo";
        EXPECT_EQ(join(), notRegular);
        EXPECT_EQ(VerifyPartSet(services, part(0)).text, notRegular);
        EXPECT_EQ(InspectPartSet(part(0))->problem, notRegular);
        EXPECT_EQ(InspectPartSet(part(0))->status, SetProblem::notRegular);
        EXPECT_FALSE(fs::exists(rebuilt()));
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
}

// Part 0 itself: missing, a pipe (which would hang the reading) or a link is refused at once
// with a text that names it, by the join, verify and info alike.
TEST_F(JoinTest, Part0MustBeARegularFileThatExists) {
    EXPECT_EQ(join(), "No existe el archivo [" + part(0) + "]");
    EXPECT_EQ(VerifyPartSet(services, part(0)).text, "No existe el archivo [" + part(0) + "]");
    EXPECT_FALSE(InspectPartSet(part(0)));
    ASSERT_EQ(::mkfifo(part(0).c_str(), 0600), 0);
    const std::string notRegular = "El archivo [" + part(0) +
        "] no es un archivo normal (es un enlace, una carpeta, un dispositivo o una tuberia); no lo leo";
    EXPECT_EQ(join(), notRegular);
    EXPECT_EQ(VerifyPartSet(services, part(0)).text, notRegular);
    EXPECT_FALSE(InspectPartSet(part(0)));
}

// info, verify and the join judge every set alike, whatever is wrong with it.
TEST_F(JoinTest, InfoVerifyAndJoinAgree) {
    struct Case { const char* why; std::function<void(JoinTest&)> make; };
    const std::vector<Case> cases{
        {"part size 0", [](JoinTest& t) { t.writePart0("orig.bin", 3000, 0, test::randomBytes(10)); }},
        {"short part 0", [](JoinTest& t) {
             t.makeSet(3000, 1000);
             fs::resize_file(t.part(0), fs::file_size(t.part(0)) - 5);
         }},
        {"extra bytes at the end", [](JoinTest& t) {
             t.makeSet(3000, 1000, false);
             fs::resize_file(t.part(2), 1001);
         }},
        {"good", [](JoinTest& t) { t.makeSet(3000, 1000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.make(*this);
        services = {};
        services.options[EngineOption::checkCrc] = true;
        const Outcome verified = VerifyPartSet(services, part(0));
        const auto report = InspectPartSet(part(0));
        const std::string joined = join();
        ASSERT_TRUE(report);
        EXPECT_EQ(joined, verified.text);
        EXPECT_EQ(report->problem, verified.good() ? "" : verified.text);
        EXPECT_EQ(report->status == SetProblem::none, verified.good());
        EXPECT_EQ(fs::exists(rebuilt()), verified.good());
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
}

// The rebuilt file takes part 0's permission bits, less the umask: a private set stays private.
TEST_F(JoinTest, RebuiltFileKeepsPart0sPermissions) {
    const mode_t previous = ::umask(022);
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0666)}) {
        makeSet(3000, 1000);
        ASSERT_EQ(::chmod(part(0).c_str(), mode), 0);
        services = {};
        EXPECT_EQ(join(), "good");
        struct stat info {};
        ASSERT_EQ(::stat(rebuilt().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, mode & ~mode_t(022)) << std::oct << mode;
        fs::remove_all(dir.path() / "parts");
        fs::create_directory(dir.path() / "parts");
    }
    ::umask(previous);
}

// A destination spelled relatively ("." from inside the parts' folder) is still the parts'
// folder: a header naming one of the parts is refused before anything is written.
TEST_F(JoinTest, RebuiltFileIsNeverOneOfThePartsHoweverTheFolderIsSpelled) {
    const Bytes data = test::randomBytes(2500);
    writePart0("orig.bin.1", 2500, 1000, Bytes(data.begin(), data.begin() + 1000));
    test::writeFile(part(1), Bytes(data.begin() + 1000, data.begin() + 2000));
    test::writeFile(part(2), Bytes(data.begin() + 2000, data.end()));
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path() / "parts");
    services.options[EngineOption::rebuildBesideParts] = false;
    services.folders = {"."};
    const std::string result = join();
    fs::current_path(previous);
    EXPECT_EQ(result, "El archivo a recrear [./orig.bin.1] es una de las partes que debo leer.\r\n"
                      "Elija otra carpeta de destino.");
    EXPECT_EQ(test::readFile(part(1)), Bytes(data.begin() + 1000, data.begin() + 2000));
}

// A part of more than 4 GiB is copied whole, not its length cut to 32 bits: part 0 is sparse
// (it takes no disk), and a limit on file size stops the copy, with its reason, after 16 MiB.
TEST_F(JoinTest, PartsBeyondFourGigabytesAreCopiedWhole) {
    const std::int64_t partSize = (std::int64_t{1} << 32) + 1;
    const std::string header = BuildPartHeader(kNoCrcField, "grande.bin", partSize + 1, partSize);
    test::writeFile(part(0), Bytes(header.begin(), header.end()));
    ASSERT_EQ(::truncate(part(0).c_str(), static_cast<off_t>(header.size()) + partSize), 0);
    test::writeFile(part(1), {7});

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    limited.rlim_cur = 16 << 20;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string result = join();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    const std::string rebuiltPath = dir.file("parts/grande.bin");
    EXPECT_EQ(result, "No se puede escribir el archivo [" + rebuiltPath + "]: Archivo demasiado grande");
    EXPECT_FALSE(fs::exists(rebuiltPath));
}

// Parts that cannot be deleted after a good join are named in the outcome, with the reason.
TEST_F(JoinTest, PartsThatCouldNotBeDeletedAreNamed) {
    makeSet(3000, 1000);
    test::ReadOnlyFolder readOnly(dir.file("parts"));
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a read-only folder here";
    services.options[EngineOption::rebuildBesideParts] = false;
    services.options[EngineOption::deleteParts] = true;
    fs::create_directory(dir.path() / "out");
    services.folders = {dir.file("out")};
    const JoinOutcome outcome = JoinParts(services, {part(0)});
    EXPECT_TRUE(outcome.good());
    // Root meets a read-only mount, anyone else a folder without write permission.
    const std::string reason = SystemReason(::geteuid() == 0 ? EROFS : EACCES);
    std::vector<std::string> kept;
    for (const FileError& error : outcome.partsKept) kept.push_back(error.text());
    EXPECT_EQ(kept, (std::vector<std::string>{"No se puede borrar el archivo [" + part(0) + "]: " + reason,
                                              "No se puede borrar el archivo [" + part(1) + "]: " + reason,
                                              "No se puede borrar el archivo [" + part(2) + "]: " + reason}));
}

}  // namespace
}  // namespace zelvo

namespace zelvo {
namespace {

// A set whose split is still running (it holds the lock on part 0) is refused by the join,
// verify and info alike, whatever is already on disk.
TEST_F(JoinTest, SetThatASplitIsStillWritingIsRefused) {
    makeSet(3000, 1000);
    OpenFile part0;
    ASSERT_FALSE(part0.openRegularForReading(part(0)));
    LockForTheSplit(part0);
    const std::string busy = "Un corte está escribiendo ahora las partes [" + part(0) +
                             "].\r\n\r\nEspere a que termine antes de pegarlas.";
    EXPECT_EQ(join(), busy);
    EXPECT_EQ(VerifyPartSet(services, part(0)).text, busy);
    EXPECT_EQ(InspectPartSet(part(0))->problem, busy);
    EXPECT_EQ(InspectPartSet(part(0))->status, SetProblem::beingWritten);
    EXPECT_FALSE(fs::exists(rebuilt()));
    ASSERT_FALSE(part0.close());
    EXPECT_EQ(join(), "good");
}

// A stored name is shown escaped in the question, so a line break in it cannot make the question
// read otherwise.
TEST_F(JoinTest, TheQuestionShowsAStoredNameEscaped) {
    writePart0("uno\ndos", 10, 10, test::randomBytes(10));
    test::writeFile(dir.file("parts/uno\ndos"), {1});
    EXPECT_EQ(join(), "Usuario cancelo la operación");
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "El archivo [uno\\x0Ados] ya existe!\r\n¿Desea sobre-escribirlo?");
}

// A stored name that grows beyond the folder's longest name once converted (one byte per
// character in the header, two in UTF-8) is refused by verify and the join alike.
TEST_F(JoinTest, AStoredNameTooLongForTheFolderIsRefused) {
    std::string name;
    for (int i = 0; i < 200; ++i) name += "é";
    writePart0(name, 10, 10, test::randomBytes(10));
    const std::string expected = "El nombre del archivo a recrear [" + name + "] tiene 400 bytes y la carpeta [" +
                                 dir.file("parts") + "/] admite hasta 255: no se puede crear ahí.";
    EXPECT_EQ(VerifyPartSet(services, part(0)).text, expected);
    EXPECT_EQ(join(), expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "parts"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zelvo
