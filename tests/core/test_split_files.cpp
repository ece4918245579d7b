#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <sys/mount.h>
#include <unistd.h>

#include "engine/SplitFiles.h"
#include "engine/chunk_ladder.h"
#include "engine/crc32.h"
#include "engine/part_format.h"
#include "engine/shared_values.h"
#include "support/ScriptedServices.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kTooSmall = "Ese archivo es mas pequeño que el tamaño del corte";
const std::string kTooMany =
    "Si usamos ese tamaño saldran 1,000 o mas partes....\r\n\r\nSolo puedo cortar hasta 999 segmentos.";
const std::string kCancelled = "Operación cancelada por el usuario....";

class SplitFilesTest : public ::testing::Test {
protected:
    static constexpr const char* kBaseName = "informe.doc";

    void SetUp() override {
        cancelRequested = false;
        fs::create_directory(dir.path() / "out");
        out = dir.file("out");
    }

    std::string split(const std::string& source, std::int64_t partSize, const std::string& dest) {
        last = SplitFiles(services, {source, dest, kBaseName, partSize});
        return last.text;
    }
    std::string part(int k) const { return out + "/" + kBaseName + "." + std::to_string(k); }
    int filesIn(const std::string& folder) const {
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    // Part 0's data after its header followed by the other parts, read independently of the join.
    Bytes joinedData(int parts) const {
        Bytes part0 = test::readFile(part(0));
        auto header = ParsePartHeader(std::string(part0.begin(), part0.end()));
        EXPECT_TRUE(header);
        Bytes data(part0.begin() + (header ? header->headerLength : 0), part0.end());
        for (int k = 1; k < parts; ++k) {
            Bytes next = test::readFile(part(k));
            data.insert(data.end(), next.begin(), next.end());
        }
        return data;
    }

    test::TempDir dir;
    test::ScriptedServices services;
    std::string out;
    SplitOutcome last;
};

TEST_F(SplitFilesTest, RefusalsLeaveTheDestinationUntouched) {
    struct Case { std::size_t sourceLength; std::int32_t partSize; std::string result; };
    const std::vector<Case> cases{
        {10, 0, "Tamaño incorrecto"},
        {10, -5, "Tamaño incorrecto"},
        {0, 5, kTooSmall},
        {10, 10, kTooSmall},
        {10, 11, kTooSmall},
        {1000, 1, kTooMany},
        {1001, 1, kTooMany},
    };
    for (const Case& c : cases) {
        test::writeFile(dir.file("src"), test::randomBytes(c.sourceLength));
        test::writeFile(part(0), {1, 2, 3});
        EXPECT_EQ(split(dir.file("src"), c.partSize, out), c.result) << c.sourceLength << "/" << c.partSize;
        EXPECT_EQ(last.partCount, 0);
        EXPECT_EQ(test::readFile(part(0)), (Bytes{1, 2, 3}));
        EXPECT_EQ(filesIn(out), 1);
    }
    EXPECT_EQ(split(dir.file("absent"), 5, out), "Archivo NO existe!");
}

TEST_F(SplitFilesTest, PartSizesAndContentRebuildTheSource) {
    struct Case { std::size_t sourceLength; std::int32_t partSize; int parts; };
    const std::vector<Case> cases{
        {101, 100, 2}, {300, 100, 3}, {200, 100, 2}, {999, 1, 999}, {999 * 3 + 1, 3, 1000},
        {5000, 1447, 4}, {1048577, 524288, 3}, {2000000, 1447034, 2}, {3000000, 999999, 4},
    };
    for (const Case& c : cases) {
        Bytes source = test::randomBytes(c.sourceLength, static_cast<std::uint32_t>(c.sourceLength));
        test::writeFile(dir.file("src"), source);
        ASSERT_EQ(split(dir.file("src"), c.partSize, out), "good") << c.sourceLength;
        EXPECT_EQ(last.partCount, c.parts);
        EXPECT_EQ(filesIn(out), c.parts);
        std::string header = BuildPartHeader(7, "src", static_cast<std::int32_t>(c.sourceLength), c.partSize);
        EXPECT_EQ(fs::file_size(part(0)), header.size() + static_cast<std::size_t>(c.partSize));
        for (int k = 1; k < c.parts - 1; ++k) EXPECT_EQ(fs::file_size(part(k)), std::size_t(c.partSize));
        EXPECT_EQ(fs::file_size(part(c.parts - 1)),
                  c.sourceLength - std::size_t(c.parts - 1) * std::size_t(c.partSize));
        EXPECT_EQ(joinedData(c.parts), source) << c.sourceLength;
        fs::remove_all(out);
        fs::create_directory(out);
    }
}

TEST_F(SplitFilesTest, HeaderNamesTheSourceAndDestinationSlashIsOptional) {
    test::writeFile(dir.file("  Año 2024.txt "), test::randomBytes(30));
    ASSERT_EQ(split(dir.file("  Año 2024.txt "), 20, out), "good");
    Bytes withoutSlash = test::readFile(part(0));
    ASSERT_EQ(split(dir.file("  Año 2024.txt "), 20, out + "/"), "good");
    EXPECT_EQ(test::readFile(part(0)), withoutSlash);
    std::string expected = BuildPartHeader(7, "Año 2024.txt", 30, 20);
    EXPECT_EQ(Bytes(withoutSlash.begin(), withoutSlash.begin() + long(expected.size())),
              Bytes(expected.begin(), expected.end()));
    EXPECT_NE(last.startTime, 0);
    EXPECT_GE(last.endTime, last.startTime);
}

TEST_F(SplitFilesTest, BareSourceNameStillNamesTheHeader) {
    test::writeFile(dir.file("bare.bin"), test::randomBytes(50));
    fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    std::string result = split("bare.bin", 20, "out");
    fs::current_path(previous);
    ASSERT_EQ(result, "good");
    auto header = ReadPartHeader(part(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, "bare.bin");
}

TEST_F(SplitFilesTest, CrcFieldHoldsTheChecksumOnlyWhenAsked) {
    for (std::size_t length : {std::size_t(2000), std::size_t(700000), std::size_t(1447035)}) {
        Bytes source = test::randomBytes(length, static_cast<std::uint32_t>(length));
        test::writeFile(dir.file("src"), source);
        std::int32_t expectedField = CrcFieldValue(crc32Update(0, source.data(), source.size()));
        for (bool withCrc : {true, false}) {
            services.options[EngineOption::chkCrc] = withCrc;
            services.optionReads.clear();
            ASSERT_EQ(split(dir.file("src"), std::int32_t(length / 2), out), "good");
            auto header = ReadPartHeader(part(0));
            ASSERT_TRUE(header);
            EXPECT_EQ(header->crcField, withCrc ? expectedField : 7) << length;
            EXPECT_EQ(services.optionReads, std::vector<EngineOption>{EngineOption::chkCrc});
        }
    }
}

// Older parts go until the eighth absent number, counted over the whole run, not in a row;
// what lies beyond stays. The new split writes parts 0 and 1 only.
TEST_F(SplitFilesTest, ClearingStopsAtTheEighthAbsentNumber) {
    struct Case {
        const char* why;
        std::vector<int> older;
        std::vector<int> survivors;
    };
    const std::vector<Case> cases{
        {"eight absent numbers in a row", {0, 1, 2, 3, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         {12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"no gap at all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
        {"seven absent numbers, then a part again", {0, 1, 2, 3, 11, 21}, {21}},
        {"absent numbers scattered between parts", {0, 1, 2, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20}, {19, 20}},
    };
    test::writeFile(dir.file("src"), test::randomBytes(15));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(out);
        fs::create_directory(out);
        for (int k : c.older) test::writeFile(part(k), {9});
        ASSERT_EQ(split(dir.file("src"), 10, out), "good");
        EXPECT_EQ(joinedData(2), test::randomBytes(15));
        for (int k : c.older) {
            if (k < 2) continue;
            bool survives = std::find(c.survivors.begin(), c.survivors.end(), k) != c.survivors.end();
            EXPECT_EQ(fs::exists(part(k)), survives) << k;
            if (survives) {
                EXPECT_EQ(test::readFile(part(k)), Bytes{9}) << k;
            }
        }
    }
}

TEST_F(SplitFilesTest, ProgressAfterEveryChunkThenZero) {
    const std::int64_t length = 1447034 + 100;
    test::writeFile(dir.file("src"), test::randomBytes(std::size_t(length)));
    ASSERT_EQ(split(dir.file("src"), 1447034, out), "good");

    std::vector<std::int16_t> expected{0};
    std::int64_t done = 0;
    for (std::int64_t partLength : {std::int64_t(1447034), std::int64_t(100)})
        for (std::int64_t toGo = partLength; toGo > 0;) {
            std::int64_t chunk = ChunkLength(toGo);
            toGo -= chunk;
            done += chunk;
            expected.push_back(static_cast<std::int16_t>(done * 100 / length));
        }
    expected.push_back(0);
    std::vector<std::int16_t> drawn;
    for (const auto& p : services.progress) {
        EXPECT_EQ(p.box, ProgressBox::picProgress);
        drawn.push_back(p.percentage);
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(services.eventCalls, int(expected.size()) - 2);
    EXPECT_EQ(services.lastDone, std::uint64_t(length));
    EXPECT_EQ(services.lastTotal, std::uint64_t(length));
    EXPECT_EQ(expected[expected.size() - 2], 100);
}

TEST_F(SplitFilesTest, CancelDuringPartTwoKeepsWhatWasWritten) {
    const std::int32_t partSize = 100000;
    std::vector<std::int64_t> ladder;
    for (std::int64_t toGo = partSize; toGo > 0; toGo -= ladder.back()) ladder.push_back(ChunkLength(toGo));
    ASSERT_GT(int(ladder.size()), 3);
    const int cancelAtEvent = 2 * int(ladder.size()) + 2;
    services.onEvents = [&](int call) {
        if (call == cancelAtEvent) cancelRequested = true;
    };
    test::writeFile(dir.file("src"), test::randomBytes(5 * partSize));
    EXPECT_EQ(split(dir.file("src"), partSize, out), kCancelled);
    EXPECT_FALSE(cancelRequested);
    EXPECT_EQ(last.partCount, 0);
    EXPECT_EQ(services.progress.back().percentage, 0);
    EXPECT_EQ(fs::file_size(part(1)), std::size_t(partSize));
    // The chunk during which the cancel arrived stays written.
    EXPECT_EQ(fs::file_size(part(2)), std::size_t(std::accumulate(ladder.begin(), ladder.begin() + 3, 0LL)));
    EXPECT_FALSE(fs::exists(part(3)));
    EXPECT_FALSE(fs::exists(part(4)));
}

TEST_F(SplitFilesTest, CancelRequestedBeforeTheStartIsCleared) {
    cancelRequested = true;
    test::writeFile(dir.file("src"), test::randomBytes(300));
    EXPECT_EQ(split(dir.file("src"), 100, out), "good");
    EXPECT_EQ(last.partCount, 3);
}

TEST_F(SplitFilesTest, NeverWritesOverItsOwnSource) {
    Bytes source = test::randomBytes(300);
    struct Case { const char* why; std::string sourcePath; std::string linkPath; };
    const std::vector<Case> cases{
        {"source named like part 2", part(2), ""},
        {"source named like part 0", part(0), ""},
        {"hard link among the parts", dir.file("src"), part(1)},
        {"symbolic link among the parts", dir.file("src"), part(0)},
    };
    for (const Case& c : cases) {
        test::writeFile(c.sourcePath, source);
        if (!c.linkPath.empty()) {
            if (std::string(c.why).starts_with("hard"))
                fs::create_hard_link(c.sourcePath, c.linkPath);
            else
                fs::create_symlink(c.sourcePath, c.linkPath);
        }
        std::string result = split(c.sourcePath, 100, out);
        EXPECT_TRUE(result.starts_with("El archivo a cortar no puede ser una de sus propias partes")) << c.why;
        EXPECT_EQ(test::readFile(c.sourcePath), source) << c.why;
        fs::remove_all(out);
        fs::create_directory(out);
    }
}

// Entries that survive the clearing of older parts (it stops at the eighth absent number) are
// replaced by the new parts, never written through: a link's target outside the destination
// keeps its content, and a pipe does not hang the split.
TEST_F(SplitFilesTest, LinksAndPipesAtPartNamesAreReplacedNotFollowed) {
    fs::create_directory(dir.path() / "outside");
    const std::string keep = dir.file("outside/keep");
    const std::string absent = dir.file("outside/absent");
    test::writeFile(keep, {'k', 'e', 'e', 'p'});
    fs::create_symlink(absent, part(3));
    fs::create_hard_link(keep, part(12));
    ASSERT_EQ(mkfifo(part(5).c_str(), 0600), 0);
    const std::string source = dir.file("fuente.bin");
    Bytes data = test::randomBytes(1250, 9);
    test::writeFile(source, data);

    EXPECT_EQ(split(source, 100, out), "good");
    EXPECT_EQ(last.partCount, 13);
    EXPECT_EQ(joinedData(13), data);
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_EQ(test::readFile(keep), (Bytes{'k', 'e', 'e', 'p'}));
    for (int k : {3, 5, 12}) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(part(k)))) << k;
}

TEST_F(SplitFilesTest, ThousandPartsAreRefusedAtEverySizeBeforeClearing) {
    // Sparse sources: their length costs no disk space, and nothing is copied.
    struct Case { std::int64_t sourceLength, partSize; };
    const std::int64_t fat32 = 4294967295;
    for (Case c : {Case{2147483648, 2147483}, Case{5368709120, 5368709}, Case{5368709120, 1},
                   Case{1000 * fat32, fat32}, Case{1000 * fat32 + 7, fat32}}) {
        std::string big = dir.file("big");
        test::writeFile(big, {});
        fs::resize_file(big, static_cast<std::uintmax_t>(c.sourceLength));
        test::writeFile(part(0), {4});
        EXPECT_EQ(split(big, c.partSize, out), kTooMany) << c.sourceLength << "/" << c.partSize;
        EXPECT_EQ(last.partCount, 0);
        EXPECT_EQ(test::readFile(part(0)), Bytes{4});
        EXPECT_EQ(filesIn(out), 1);
        fs::remove(big);
    }
}

TEST_F(SplitFilesTest, NameTooLongForTheHeaderIsRefusedBeforeClearing) {
    // A name stored as UTF-8 counts by its bytes: 84 Japanese characters take 252.
    std::string japanese;
    for (int i = 0; i < 84; ++i) japanese += "日";
    for (const std::string& longName : {std::string(250, 'n'), japanese}) {
        test::writeFile(dir.file(longName), test::randomBytes(300));
        test::writeFile(part(0), {4});
        std::string result = split(dir.file(longName), 100, out);
        EXPECT_TRUE(result.starts_with("El nombre del archivo [")) << result;
        EXPECT_EQ(test::readFile(part(0)), Bytes{4});
    }
}

TEST_F(SplitFilesTest, FileSystemFailuresBecomeTexts) {
    test::writeFile(dir.file("src"), test::randomBytes(300));
    EXPECT_EQ(split(dir.file("src"), 100, dir.file("no-such-folder")),
              "No se puede crear el archivo [" + dir.file("no-such-folder") +
                  "/informe.doc.0]: No existe el archivo o el directorio");
}

TEST_F(SplitFilesTest, DiskFullIsReportedAndNothingCrashes) {
    if (::mount("tmpfs", out.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    Bytes source = test::randomBytes(3 * 1024 * 1024);
    test::writeFile(dir.file("src"), source);
    for (bool withCrc : {false, true}) {
        services.options[EngineOption::chkCrc] = withCrc;
        std::string result = split(dir.file("src"), 1000000, out);
        EXPECT_TRUE(result.starts_with("Disco lleno! No se pudo escribir el archivo [" + out + "/informe.doc."))
            << result;
        EXPECT_EQ(test::readFile(dir.file("src")), source);
    }
    ::umount(out.c_str());
}

}  // namespace
}  // namespace zelvo
