// Part sets where they travel: FAT32, exFAT and NTFS (through the kernel or FUSE, as sticks and
// cards are mounted), a case-folded ext4 folder, XFS and tmpfs, each made in an image and mounted
// by the test. A 20 MB file is split onto and joined onto and from each, with and without the
// CRC and the delete options; names that differ only in case are refused with both files kept;
// a join killed on FAT32 leaves a temporary file that the next join removes; files beyond FAT32's
// 4 GiB are refused before anything is written. Needs root; each test says why it skipped.
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/CliFixture.h"
#include "engine/part_format.h"
#include "engine/text_helpers.h"
#include "support/MediaVolume.h"
#include "support/SparseFile.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;

const std::string kJoined = "Trabajo terminado.\nSe ha recreado el archivo original.\n";
constexpr std::size_t kSourceLength = 20u * 1000 * 1000;

// The names in folder that the program's temporary files carry.
std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".zelvo-")) found.push_back(entry.path().string());
    return found;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class OnMedia : public CliTest, public ::testing::WithParamInterface<MediaKind> {
protected:
    void SetUp() override {
        const std::string whyNot = volume.mount();
        if (!whyNot.empty()) GTEST_SKIP() << "skipped on " << MediaName(GetParam()) << ": " << whyNot;
    }

    // zelvo-cli run in folder.
    CliResult runIn(const std::string& folder, const std::vector<std::string>& arguments) {
        return runCli(arguments, logs.path().string(), folder);
    }

    MediaVolume volume{GetParam()};
};

// Split onto the medium and join from it onto the disk and onto the medium itself; then split on
// the disk and join onto the medium. The CRC stored and checked, --delete-source and
// --delete-parts in one round, none of them in the other.
TEST_P(OnMedia, SplitsOntoAndJoinsOntoAndFromIt) {
    for (const bool withOptions : {true, false}) {
        SCOPED_TRACE(withOptions ? "CRC and deletions" : "no CRC, nothing deleted");
        const std::vector<std::uint8_t> data = randomBytes(kSourceLength, withOptions ? 5 : 6);
        writeFile(volume.file("datos.bin"), data);
        std::vector<std::string> split = {"split", "datos.bin", "-s", "3M", withOptions ? "--crc" : "--no-crc"};
        if (withOptions) split.push_back("--delete-source");
        const CliResult splitResult = runIn(volume.folder(), split);
        ASSERT_EQ(splitResult.exitCode, 0) << splitResult.err;
        EXPECT_EQ(splitResult.out, "Archivo cortado en 7 Partes.\n");
        EXPECT_EQ(fs::exists(volume.file("datos.bin")), !withOptions);

        const std::string check = withOptions ? "--check-crc" : "--no-check-crc";
        const CliResult fromMedium = runIn(volume.folder(), {"join", "datos.bin.0", "-d", work.path().string(), check});
        ASSERT_EQ(fromMedium.exitCode, 0) << fromMedium.err;
        EXPECT_EQ(readFile(work.file("datos.bin")), data);

        fs::remove(volume.file("datos.bin"));
        std::vector<std::string> join = {"join", "datos.bin.0", check};
        if (withOptions) join.push_back("--delete-parts");
        const CliResult ontoMedium = runIn(volume.folder(), join);
        ASSERT_EQ(ontoMedium.exitCode, 0) << ontoMedium.err;
        EXPECT_EQ(ontoMedium.out, kJoined);
        EXPECT_EQ(readFile(volume.file("datos.bin")), data);
        EXPECT_EQ(fs::exists(volume.file("datos.bin.0")), !withOptions);
        EXPECT_EQ(temporariesIn(volume.folder()), std::vector<std::string>{});

        for (int k = 0; k < 7; ++k) fs::remove(volume.file("datos.bin." + std::to_string(k)));
        fs::remove(volume.file("datos.bin"));
        ASSERT_EQ(run({"split", "datos.bin", "-s", "3M", withOptions ? "--crc" : "--no-crc"}).exitCode, 0);
        const CliResult ontoFromDisk = run({"join", "datos.bin.0", "-d", volume.folder(), check});
        ASSERT_EQ(ontoFromDisk.exitCode, 0) << ontoFromDisk.err;
        EXPECT_EQ(readFile(volume.file("datos.bin")), data);
        fs::remove(volume.file("datos.bin"));
        for (const std::string& name : namesIn(work.path().string())) fs::remove(work.path() / name);
    }
}

// Where case is not told apart, DATA.1 and data.1 are one file: a split of DATA.1 into parts
// named data, a join whose rebuilt DATA.1 would be part data.1, and a split of Backup.1 beside an
// older backup set whose part 1 is missing are refused, naming both names, and keep every file.
void expectCaseClashesRefused(const std::string& folder, const std::string& logs) {
    auto runIn = [&](const std::vector<std::string>& arguments) { return runCli(arguments, logs, folder); };
    const std::vector<std::uint8_t> data = randomBytes(30000, 8);
    writeFile(folder + "/DATA.1", data);
    CliResult result = runIn({"split", "DATA.1", "-n", "data", "-s", "10000"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("DATA.1]"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("data.1]"), std::string::npos) << result.err;
    EXPECT_EQ(readFile(folder + "/DATA.1"), data);
    EXPECT_FALSE(fs::exists(folder + "/data.0"));

    // A set whose stored name is DATA.1, cut elsewhere into parts named data.
    fs::create_directory(folder + "/elsewhere");
    fs::rename(folder + "/DATA.1", folder + "/elsewhere/DATA.1");
    ASSERT_EQ(runIn({"split", "elsewhere/DATA.1", "-n", "data", "-s", "10000", "-d", "."}).exitCode, 0);
    const std::set<std::string> parts = namesIn(folder);
    result = runIn({"join", "data.0", "-y", "--delete-parts"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("/DATA.1] y ["), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("/data.1] solo difieren"), std::string::npos) << result.err;
    EXPECT_EQ(namesIn(folder), parts);

    // An older set backup.0, backup.2, backup.3 and the user's Backup.1, as long as a part.
    writeFile(folder + "/otro", randomBytes(35000, 9));
    ASSERT_EQ(runIn({"split", "otro", "-n", "backup", "-s", "10000"}).exitCode, 0);
    fs::remove(folder + "/backup.1");
    const std::vector<std::uint8_t> backup = randomBytes(10000, 10);
    writeFile(folder + "/Backup.1", backup);
    const std::set<std::string> before = namesIn(folder);
    result = runIn({"split", "Backup.1", "-n", "backup", "-s", "4000"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Backup.1] y ["), std::string::npos) << result.err;
    EXPECT_EQ(readFile(folder + "/Backup.1"), backup);
    EXPECT_EQ(namesIn(folder), before);
}

TEST_P(OnMedia, NamesThatDifferOnlyInCaseAreRefusedWithBothFilesKept) {
    expectCaseClashesRefused(volume.folder(), logs.path().string());
}

// The refusal does not depend on the file system: on any disk such names are odd enough.
TEST_F(CliTest, NamesThatDifferOnlyInCaseAreRefusedOnAnyDisk) {
    expectCaseClashesRefused(work.path().string(), logs.path().string());
}

INSTANTIATE_TEST_SUITE_P(Media, OnMedia,
                         ::testing::Values(MediaKind::fat32, MediaKind::exfat, MediaKind::ntfs, MediaKind::ext4Casefold,
                                           MediaKind::xfs, MediaKind::tmpfs),
                         [](const auto& info) {
                             std::string name = MediaName(info.param);
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

class OnFat32 : public CliTest {
protected:
    void SetUp() override {
        const std::string whyNot = volume.mount();
        if (!whyNot.empty()) GTEST_SKIP() << "skipped: " << whyNot;
    }

    MediaVolume volume{MediaKind::fat32};
};

// FAT has no unnamed files: a join killed with SIGKILL leaves its hidden temporary file, which
// the next join into that folder removes before it rebuilds the file.
TEST_F(OnFat32, AJoinKilledLeavesATemporaryThatTheNextJoinRemoves) {
    const std::vector<std::uint8_t> data = randomBytes(kSourceLength, 11);
    writeFile(work.file("datos.bin"), data);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "3M", "--crc"}).exitCode, 0);
    const CliProcess join = startCli({"join", "datos.bin.0", "-d", volume.folder(), "--check-crc"},
                                     logs.path().string(), work.path().string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<std::string> temporaries;
    std::error_code ignored;
    while ((temporaries = temporariesIn(volume.folder())).empty() || fs::file_size(temporaries[0], ignored) == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the join never wrote its temporary file";
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(join.pid, SIGKILL);
    EXPECT_EQ(finishCli(join).exitCode, 128 + SIGKILL);
    ASSERT_EQ(temporariesIn(volume.folder()).size(), 1u);
    EXPECT_FALSE(fs::exists(volume.file("datos.bin")));

    const CliResult again = run({"join", "datos.bin.0", "-d", volume.folder(), "--check-crc"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readFile(volume.file("datos.bin")), data);
    EXPECT_EQ(temporariesIn(volume.folder()), std::vector<std::string>{});
}

// A file of 4 GiB or more cannot be on FAT32: a split whose part 0 would be one, or a join whose
// rebuilt file would be one, is refused before anything is written, with the limit and, for the
// split, the largest part size that fits.
TEST_F(OnFat32, FilesBeyondFourGibAreRefusedBeforeWriting) {
    constexpr std::int64_t kFourGib = std::int64_t(1) << 32;
    MakeMarkedSparseFile(work.file("grande.bin"), kFourGib + 5000, {});
    const std::string header = BuildPartHeader(kNoCrcField, "grande.bin", kFourGib + 5000, kFourGib);
    CliResult split = run({"split", "grande.bin", "-s", std::to_string(kFourGib), "-d", volume.folder()});
    EXPECT_EQ(split.exitCode, 1);
    EXPECT_NE(split.err.find("admite archivos de hasta 4,294,967,295 bytes"), std::string::npos) << split.err;
    const std::string largest = GroupThousands(std::to_string(4294967295 - static_cast<std::int64_t>(header.size())));
    EXPECT_NE(split.err.find("El mayor tamaño de corte que cabe es " + largest + " bytes."), std::string::npos)
        << split.err;
    EXPECT_EQ(namesIn(volume.folder()), std::set<std::string>{});

    // A set on the disk whose rebuilt file would pass the limit, its part 0 sparse.
    fs::create_directory(work.path() / "set");
    writeFile(work.file("set/grande.bin.0"), std::vector<std::uint8_t>(header.begin(), header.end()));
    fs::resize_file(work.file("set/grande.bin.0"), header.size() + kFourGib);
    writeFile(work.file("set/grande.bin.1"), randomBytes(5000, 12));
    const CliResult join = run({"join", "set/grande.bin.0", "-d", volume.folder()});
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_NE(join.err.find("El archivo a recrear mide 4,294,972,296 bytes"), std::string::npos) << join.err;
    EXPECT_EQ(namesIn(volume.folder()), std::set<std::string>{});
}

}  // namespace
}  // namespace zelvo::test
