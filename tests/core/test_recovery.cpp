/*
 * Tests recovery data for split part sets: CreateRecovery writes PAR2 files, FindRecoveryFiles
 * locates them, CheckAgainstRecovery lists bad parts and RepairPartSet rebuilds them with the par2
 * program. The RecoveryTest fixture writes a reproducible random source and splits it into a parts
 * folder with CRCs stored. It can add recovery blocks, and it compares the folder before and after
 * by name, length and hash. Repairs are expected either to restore the folder exactly or to leave
 * it as it was. Further tests cover refusals, cancellation, a part changing mid-repair, a missing
 * par2 program, FAT32 and part-name matching.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/child_process.h"
#include "engine/join.h"
#include "engine/recovery.h"
#include "engine/shared_values.h"
#include "engine/split.h"
#include "support/ScriptedServices.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
// Each entry of a folder with its length and a digest of its bytes.
using Folder = std::map<std::string, std::string>;

constexpr std::size_t kSourceLength = 150000;
constexpr std::int64_t kPartSize = 20000;  // parts 0 .. 7, the last one 10,000 bytes
// There are 150000 / 20000 = 7.5 part lengths, so there are eight parts, 0 to 7.
constexpr int kLastPart = 7;

// What is done to a part before the check.
enum class Harm { remove, flipByte, truncate, breakHeader };

// Changes the byte at offset in place (no truncation, which some FUSE file systems lack).
void changeByte(const std::string& path, std::uint64_t offset) {
    // The file is opened for both reading and writing without truncation, so its length stays the
    // same.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    // XOR with a nonzero mask always gives a different byte.
    const char byte = static_cast<char>(file.get() ^ 0x5a);
    // The put position is set on its own, because get() moved the stream past the byte.
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(byte);
    ASSERT_TRUE(file.good()) << path;
}

void harm(const std::string& path, Harm how) {
    switch (how) {
    case Harm::remove:
        fs::remove(path);
        return;
    case Harm::flipByte:
        changeByte(path, fs::file_size(path) / 2);
        return;
    case Harm::truncate:
        // This cuts 1000 bytes off the part. The last part goes from 10000 to 9000 bytes.
        fs::resize_file(path, fs::file_size(path) - 1000);
        return;
    case Harm::breakHeader:
        // Two bytes near the start of the part are changed, at offsets 12 and 20.
        changeByte(path, 12), changeByte(path, 20);
        return;
    }
}

class RecoveryTest : public ::testing::Test {
public:
    void SetUp() override {
        // cancelRequested is shared engine state that one test sets, so each test starts with it
        // cleared.
        cancelRequested = false;
        fs::create_directory(dir.path() / "parts");
        // Seed 21 gives the same source in every run.
        source = test::randomBytes(kSourceLength, 21);
        test::writeFile(dir.file("orig.bin"), source);
    }

    void split() {
        test::ScriptedServices splitting;
        splitting.options[EngineOption::storeCrc] = true;
        // Storing CRCs lets the later join check each part's bytes.
        ASSERT_EQ(SplitFile(splitting, {dir.file("orig.bin"), dir.file("parts"), "orig.bin", kPartSize}).text, "good");
    }

    void splitWithRecovery(int blocks) {
        split();
        // With one block per part, the number of blocks is how many parts can be rebuilt. Two
        // blocks give rebuildableParts() == 2.
        ASSERT_EQ(CreateRecovery(services, ProgressBox::split, base(), kLastPart, blocks).text, "good");
    }

    std::string base() const { return dir.file("parts/orig.bin"); }
    std::string part(int k) const { return base() + "." + std::to_string(k); }

    // Every entry of the parts' folder with its bytes, hidden ones included.
    Folder snapshot() const {
        Folder folder;
        for (const auto& entry : fs::directory_iterator(dir.path() / "parts")) {
            const Bytes bytes = test::readFile(entry.path().string());
            const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            // Equal snapshots mean the same entry names, each with the same length and hash.
            folder[entry.path().filename().string()] =
                std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string_view>{}(view));
        }
        return folder;
    }

    RecoveryCheck check() {
        RecoveryCheck result;
        // Failing the test here keeps a failed check from passing as an empty bad-part list.
        EXPECT_EQ(CheckAgainstRecovery(services, ProgressBox::join, base(), FindRecoveryFiles(base()), result).text,
                  "good");
        return result;
    }

    // Runs par2 itself in the parts' folder; its exit code.
    int runPar2(const std::vector<std::string>& arguments) {
        test::ScriptedServices quiet;
        // par2 runs with the parts folder as its working folder, and its output is discarded. An
        // exit other than a normal one counts as -1.
        const ProgramRun run = RunProgram(quiet, "par2", arguments, dir.file("parts"), [](std::string_view) {});
        return run.end == ProgramRun::End::exited ? run.status : -1;
    }

    std::string joined() {
        fs::remove(dir.file("orig.bin"));
        test::ScriptedServices joining;
        joining.options[EngineOption::checkCrc] = true;
        const std::string result = JoinParts(joining, {part(0)}).text;
        // The join writes orig.bin in the parts folder, and that file is compared with the
        // in-memory source.
        return result == "good" && test::readFile(dir.file("parts/orig.bin")) == source ? "good" : result;
    }

    test::TempDir dir;
    test::ScriptedServices services;
    Bytes source;
};

TEST_F(RecoveryTest, WritesStandardFilesWithOneBlockPerPart) {
    splitWithRecovery(2);
    const RecoveryFiles files = FindRecoveryFiles(base());
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.paths.front(), base() + ".par2");
    EXPECT_EQ(files.partNames.size(), std::size_t(kLastPart + 1));
    // A block at least as large as part 0 means each part fits in one block.
    EXPECT_GE(files.blockSize, static_cast<std::int64_t>(fs::file_size(part(0))));
    EXPECT_EQ(files.recoveryBlocks, 2);
    EXPECT_EQ(files.rebuildableParts(), 2);
    // Nothing but the parts and the recovery files: no work folder left.
    for (const auto& [name, bytes] : snapshot()) EXPECT_TRUE(name.starts_with("orig.bin.")) << name;
    // par2's own verify accepting the files shows they are standard PAR2.
    EXPECT_EQ(runPar2({"verify", "-q", "orig.bin.par2"}), 0);
    EXPECT_FALSE(services.progress.empty());
}

// Which parts are harmed, and how, with two recovery blocks.
struct DamageCase {
    const char* name;
    std::vector<std::pair<int, Harm>> harms;
};

class RecoveryDamageTest : public RecoveryTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(RecoveryDamageTest, NamesTheBadPartsAndRepairsThemInPlace) {
    splitWithRecovery(2);
    const Folder whole = snapshot();
    std::vector<BadPart> expected;
    // found.badParts is compared with this list position by position. Each case therefore lists
    // its parts in the order the check reports them.
    for (const auto& [k, how] : GetParam().harms) {
        harm(part(k), how);
        // A removed part is expected as missing, and any other harm as damaged.
        expected.push_back({part(k), how == Harm::remove ? PartCondition::missing : PartCondition::damaged});
    }

    const RecoveryCheck found = check();
    ASSERT_EQ(found.badParts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found.badParts[i].path, expected[i].path);
        EXPECT_EQ(found.badParts[i].condition, expected[i].condition) << expected[i].path;
    }
    EXPECT_TRUE(found.repairable);

    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part(0));
    ASSERT_EQ(repaired.text, "good");
    // One part is rebuilt for each harmed part.
    EXPECT_EQ(repaired.rebuilt.size(), expected.size());
    // The set is as it was written, recovery files included, and nothing else is there.
    EXPECT_EQ(snapshot(), whole);
    EXPECT_EQ(joined(), "good");
}

// Each case harms at most two parts, which the two recovery blocks can cover.
INSTANTIATE_TEST_SUITE_P(Harms, RecoveryDamageTest,
                         ::testing::Values(DamageCase{"missingAndChanged", {{2, Harm::remove}, {4, Harm::flipByte}}},
                                           DamageCase{"headerOfPart0", {{0, Harm::breakHeader}}},
                                           DamageCase{"part0MissingAndLastShort",
                                                      {{0, Harm::remove}, {kLastPart, Harm::truncate}}},
                                           DamageCase{"oneChangedByte", {{5, Harm::flipByte}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, DamageBeyondTheRecoveryDataChangesNothing) {
    splitWithRecovery(2);
    harm(part(1), Harm::remove);
    harm(part(3), Harm::flipByte);
    harm(part(6), Harm::truncate);
    const Folder before = snapshot();

    const RecoveryCheck found = check();
    // Three bad parts against two blocks leave 3 - 2 = 1 part beyond repair.
    EXPECT_EQ(found.badParts.size(), 3u);
    EXPECT_FALSE(found.repairable);
    EXPECT_EQ(found.beyondRepair, 1);

    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part(0));
    EXPECT_EQ(repaired.kind, OutcomeKind::refused);
    EXPECT_EQ(repaired.text,
              "Los datos de recuperación no alcanzan: 1 parte no se puede reconstruir.\r\n\r\nNo se ha cambiado nada.");
    // A refused repair leaves every entry, damaged parts included, as it was.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RecoveryTest, AWholeSetNeedsNoRepair) {
    splitWithRecovery(1);
    const Folder before = snapshot();
    EXPECT_TRUE(check().badParts.empty());
    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part(0));
    EXPECT_EQ(repaired.text, "good");
    EXPECT_TRUE(repaired.rebuilt.empty());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RecoveryTest, RepairsWithRecoveryFilesPar2Made) {
    split();
    // par2's own choice of block size: several blocks per part, 30 % redundancy.
    std::vector<std::string> arguments = {"create", "-q", "-q", "-r30", "orig.bin.par2", "--"};
    for (int k = 0; k <= kLastPart; ++k) arguments.push_back("orig.bin." + std::to_string(k));
    ASSERT_EQ(runPar2(arguments), 0);
    const Folder whole = snapshot();
    const RecoveryFiles files = FindRecoveryFiles(base());
    // par2 chose the block size here, so at least one part must still count as rebuildable.
    EXPECT_GE(files.rebuildableParts(), 1);

    harm(part(3), Harm::remove);
    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part(0));
    ASSERT_EQ(repaired.text, "good");
    EXPECT_EQ(snapshot(), whole);
}

TEST_F(RecoveryTest, WithoutRecoveryFilesTheRepairIsRefused) {
    split();
    EXPECT_TRUE(FindRecoveryFiles(base()).empty());
    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part(0));
    EXPECT_EQ(repaired.kind, OutcomeKind::refused);
    // With no .par2 files, the repair is refused and names part 0 in its message.
    EXPECT_EQ(repaired.text, "No hay datos de recuperación (archivos .par2) de [" + part(0) + "].");
}

TEST_F(RecoveryTest, ACancelledRepairChangesNothing) {
    splitWithRecovery(2);
    harm(part(2), Harm::remove);
    const Folder before = snapshot();
    // Cancel while par2 rebuilds the part in its work folder.
    services.onEvents = [this](int) {
        for (const auto& entry : fs::directory_iterator(dir.path() / "parts"))
            if (entry.path().filename().string().starts_with(".zelvo-repair-")) cancelRequested = true;
    };
    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part(0));
    EXPECT_EQ(repaired.kind, OutcomeKind::cancelled);
    // The flag reads false afterwards, so RepairPartSet clears it once it has acted on it.
    EXPECT_FALSE(cancelRequested);
    // The snapshot was taken after part 2 was removed, so part 2 is still missing.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RecoveryTest, APartThatChangesWhileParRepairsStopsTheRepair) {
    splitWithRecovery(2);
    harm(part(2), Harm::remove);
    harm(part(4), Harm::flipByte);
    // Part 1 is put back with other bytes once par2 has rebuilt parts 2 and 4 in its work folder,
    // before they are moved in.
    const Bytes other = test::randomBytes(static_cast<std::size_t>(kPartSize), 99);
    const auto rebuilt = [](const fs::path& path) {
        std::error_code error;
        // symlink_status keeps a symbolic link from counting as rebuilt. The error_code forms
        // return an error value instead of throwing, and the size compare then fails.
        return fs::is_regular_file(fs::symlink_status(path, error)) && fs::file_size(path, error) == kPartSize;
    };
    services.onEvents = [&](int) {
        for (const auto& entry : fs::directory_iterator(dir.path() / "parts")) {
            const fs::path work = entry.path();
            // The content check makes the rewrite happen only once, though onEvents runs many
            // times.
            if (work.filename().string().starts_with(".zelvo-repair-") && rebuilt(work / "orig.bin.2") &&
                rebuilt(work / "orig.bin.4") && test::readFile(part(1)) != other)
                test::writeFile(part(1), other);
        }
    };
    const Folder before = snapshot();
    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part(0));
    EXPECT_EQ(repaired.kind, OutcomeKind::refused);
    EXPECT_EQ(repaired.text,
              "Las partes cambiaron mientras se reparaban (¿otro corte con el mismo nombre?): no se cambia nada.");
    // Part 1 now holds the other bytes. Every other entry, including the missing and the damaged
    // part, must be as before the repair.
    Folder expected = before;
    expected.erase("orig.bin.1");
    Folder after = snapshot();
    // The erase returning 1 shows part 1 is still present.
    EXPECT_EQ(after.erase("orig.bin.1"), 1u);
    EXPECT_EQ(after, expected);
}

TEST_F(RecoveryTest, ANewSplitClearsOnlyTheOlderSetsRecoveryFiles) {
    splitWithRecovery(2);
    // A PAR2 file named like the set that describes other files is not the set's to delete.
    test::writeFile(dir.file("parts/notas.txt"), test::randomBytes(5000, 3));
    // -c1 asks for one recovery block for notas.txt. The files par2 writes bear the set's name but
    // describe another file.
    ASSERT_EQ(runPar2({"create", "-q", "-q", "-c1", "orig.bin.notas.par2", "--", "notas.txt"}), 0);
    const std::set<std::string> foreign = {"orig.bin.notas.par2", "orig.bin.notas.vol0+1.par2"};
    // Neither is a file of PAR2 content that only carries the name.
    test::writeFile(dir.file("parts/orig.bin.vol9+1.par2"), test::randomBytes(300, 4));

    // The second split must clear its own older recovery files and leave both kinds of look-alike.
    split();
    std::set<std::string> recoveryNames;
    for (const auto& [name, bytes] : snapshot())
        if (name.ends_with(".par2")) recoveryNames.insert(name);
    std::set<std::string> expected = foreign;
    expected.insert("orig.bin.vol9+1.par2");
    EXPECT_EQ(recoveryNames, expected);
    EXPECT_TRUE(FindRecoveryFiles(base()).empty());
}

TEST_F(RecoveryTest, AJoinThatDeletesThePartsDeletesTheRecoveryFiles) {
    splitWithRecovery(1);
    fs::remove(dir.file("orig.bin"));
    test::ScriptedServices joining;
    joining.options[EngineOption::deleteParts] = true;
    // deleteParts makes the join remove the parts once the file is rebuilt.
    const JoinOutcome outcome = JoinParts(joining, {part(0)});
    ASSERT_EQ(outcome.text, "good");
    EXPECT_TRUE(outcome.partsKept.empty());
    // Only the rebuilt file is left, so the recovery files were deleted along with the parts.
    EXPECT_EQ(snapshot().size(), 1u);  // the rebuilt file alone
}

TEST_F(RecoveryTest, WithoutThePar2ProgramTheUserIsToldWhatToInstall) {
    split();
    const std::string path = getenv("PATH");
    const std::string empty = dir.folder("no-programs");
    // PATH points at an empty folder, so par2 cannot be found. PATH is restored before any
    // expectation is checked.
    setenv("PATH", empty.c_str(), 1);
    const Outcome created = CreateRecovery(services, ProgressBox::split, base(), kLastPart, 2);
    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part(0));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(created.kind, OutcomeKind::refused);
    EXPECT_EQ(created.text,
              "No se encuentra el programa par2, que crea y usa los datos de recuperación.\r\n\r\n"
              "Instálelo (en Debian y Ubuntu: apt install par2) y vuelva a intentarlo.");
    // Creation was refused, so there are no recovery files and the repair is refused too.
    EXPECT_EQ(repaired.kind, OutcomeKind::refused);  // no recovery files were made
    for (const auto& [name, bytes] : snapshot()) EXPECT_FALSE(name.ends_with(".par2")) << name;
}

// A FAT32 stick: no symbolic links and no permission bits, so par2 works in the temporary folder
// and the rebuilt parts are copied back. Needs root and fusefat (a FUSE mount).
TEST_F(RecoveryTest, RepairsASetOnFat32) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a FAT32 image needs root";
    test::ScriptedServices quiet;
    // The empty working folder is passed as "". Only success or failure of each tool matters.
    const auto run = [&](const std::vector<std::string>& arguments) {
        const ProgramRun ran =
            RunProgram(quiet, arguments.front(), {arguments.begin() + 1, arguments.end()}, "", [](std::string_view) {});
        return ran.succeeded();
    };
    const std::string image = dir.file("fat.img");
    const std::string stick = dir.folder("stick");
    test::writeFile(image, {});
    // The image is 64 << 20 bytes, which is 64 MiB.
    fs::resize_file(image, 64 << 20);
    if (!run({"mkfs.vfat", "-F", "32", image}) || !run({"fusefat", "-o", "rw+", image, stick}))
        GTEST_SKIP() << "no mkfs.vfat or fusefat here, or FUSE cannot mount (Debian: dosfstools fusefat)";
    // The destructor unmounts the stick on every way out of the test, failed assertions included.
    struct Unmount {
        std::function<bool(const std::vector<std::string>&)> run;
        std::string folder;
        ~Unmount() { run({"umount", folder}); }
    } unmount{run, stick};

    test::ScriptedServices splitting;
    // The split writes straight onto the mounted stick.
    ASSERT_EQ(SplitFile(splitting, {dir.file("orig.bin"), stick, "orig.bin", kPartSize}).text, "good");
    const std::string onStick = stick + "/orig.bin";
    ASSERT_EQ(CreateRecovery(services, ProgressBox::split, onStick, kLastPart, 2).text, "good");
    const Bytes part3 = test::readFile(onStick + ".3");
    const Bytes part5 = test::readFile(onStick + ".5");
    harm(onStick + ".3", Harm::remove);
    harm(onStick + ".5", Harm::flipByte);

    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, onStick + ".0");
    ASSERT_EQ(repaired.text, "good");
    EXPECT_EQ(test::readFile(onStick + ".3"), part3);
    EXPECT_EQ(test::readFile(onStick + ".5"), part5);
    // No hidden work folder or file may be left on the stick.
    for (const auto& entry : fs::directory_iterator(stick))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// Only "a.bin." followed by a number from 0 to 999 with no leading zero counts. Other bases, empty
// or non-digit endings and further suffixes such as .par2 do not.
TEST(PartNames, OnlyTheSetsOwnNumbersCount) {
    struct Case {
        const char* name;
        bool part;
    };
    for (const Case& c : {Case{"a.bin.0", true}, Case{"a.bin.999", true}, Case{"a.bin.1000", false},
                          Case{"a.bin.01", false}, Case{"a.bin.", false}, Case{"a.bin.x", false}, Case{"a.bin", false},
                          Case{"b.bin.1", false}, Case{"a.bin.1.par2", false}})
        EXPECT_EQ(IsPartNameOf(c.name, "a.bin"), c.part) << c.name;
}

}  // namespace
}  // namespace zelvo
