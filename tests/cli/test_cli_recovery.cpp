// zelvo-cli with recovery data: split --recovery, verify naming the bad parts, repair, join's
// advice and join --repair, info's report, and the recovery files cleared and deleted with
// their set.
#include <stdlib.h>

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"
#include "support/PipeFeeder.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;

// The three recovery files that split --recovery 2 writes for datos.bin. Tests check for them
// after a split and check that they are gone once a newer set replaces this one.
const std::set<std::string> kRecoveryFiles = {"datos.bin.par2", "datos.bin.vol0+1.par2", "datos.bin.vol1+1.par2"};

class CliRecovery : public CliTest {
protected:
    // datos.bin of 3,000,000 bytes in parts of 500 KiB (datos.bin.0 .. .5) with recovery data
    // for any two parts; the source moved aside to original.bin.
    void makeSet() {
        // The source bytes are kept in original, so every later join can be compared with what was
        // cut.
        original = readFile(makeFile("datos.bin", 3'000'000));
        const CliResult split = run({"split", "datos.bin", "-s", "500K", "--recovery", "2"});
        ASSERT_EQ(split.exitCode, 0) << split.err;
        // With 500K read as 512,000 bytes, 3,000,000 bytes make 5 full parts plus a last part of
        // 440,000 bytes: six parts, datos.bin.0 to .5.
        ASSERT_EQ(split.out, "Archivo cortado en 6 Partes.\n");
        // Moving the source aside lets a join write datos.bin anew without meeting the file that
        // was cut.
        fs::rename(work.file("datos.bin"), work.file("original.bin"));
    }

    // Deleting the file makes part k missing, as opposed to damaged.
    void removePart(int k) { fs::remove(work.file("datos.bin." + std::to_string(k))); }
    void changePart(int k) {
        const std::string path = work.file("datos.bin." + std::to_string(k));
        std::vector<std::uint8_t> bytes = readFile(path);
        // Flipping bits at byte 700 keeps the part's length, so the part reads as damaged, not
        // missing. at() throws on a part shorter than 701 bytes, but the shortest part here is
        // 440,000 bytes.
        bytes.at(700) ^= 0x21;
        writeFile(path, bytes);
    }

    // Every name in the working folder with its bytes.
    std::map<std::string, std::vector<std::uint8_t>> contents() const {
        // A whole-folder snapshot, so a test can demand that a repair restores, or a refusal
        // leaves, every file byte for byte.
        std::map<std::string, std::vector<std::uint8_t>> all;
        for (const std::string& name : listing()) all[name] = readFile(work.file(name));
        return all;
    }

    std::vector<std::uint8_t> original;
};

// How a message about the set of datos.bin.0 starts on standard error.
const std::string kAbout = "zelvo-cli: datos.bin.0: ";

// The report for part 2 missing and part 4 damaged. Two bad parts fit the recovery data made for
// two, so the report ends with the repair advice rather than a shortfall.
const std::string kTwoBad = kAbout + "Falta la parte [./datos.bin.2].\n" + kAbout +
                            "La parte [./datos.bin.4] está dañada.\n" + kAbout +
                            "Los datos de recuperación pueden reconstruir estas 2 partes.\n" + kAbout +
                            "Para repararlo: zelvo-cli repair datos.bin.0  (o zelvo-cli join --repair datos.bin.0)\n";

TEST_F(CliRecovery, VerifyNamesTheBadPartsAndRepairRebuildsThem) {
    makeSet();
    std::set<std::string> written = kRecoveryFiles;
    for (int k = 0; k <= 5; ++k) written.insert("datos.bin." + std::to_string(k));
    written.insert("original.bin");
    // After makeSet the folder holds six parts, the three recovery files and original.bin;
    // datos.bin is gone after the rename.
    EXPECT_EQ(listing(), written);
    // Taken before the damage, so the repair is judged against every file as the split left it,
    // the recovery files included.
    const auto whole = contents();
    removePart(2);
    changePart(4);

    const CliResult verify = run({"verify", "datos.bin.0"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.err, kTwoBad);
    // verify writes its findings only to standard error and exits 1; standard output stays empty.
    EXPECT_EQ(verify.out, "");

    const CliResult repair = run({"repair", "datos.bin.0"});
    EXPECT_EQ(repair.exitCode, 0) << repair.err;
    EXPECT_EQ(repair.out,
              "Parte [./datos.bin.2] reconstruida.\nParte [./datos.bin.4] reconstruida.\n"
              "El juego de cortes está completo.\n");
    EXPECT_EQ(contents(), whole);

    // Joining with --check-crc after the repair also proves the rebuilt parts pass their own
    // checks.
    const CliResult join = run({"join", "datos.bin.0", "--check-crc"});
    EXPECT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(readFile(work.file("datos.bin")), original);
    EXPECT_EQ(run({"verify", "datos.bin.0"}).out, "OK\n");
}

TEST_F(CliRecovery, DamageBeyondTheRecoveryDataIsSaidAndNothingChanges) {
    makeSet();
    removePart(0);
    changePart(3);
    removePart(5);
    const auto before = contents();

    const CliResult verify = run({"verify", "datos.bin.0"});
    EXPECT_EQ(verify.exitCode, 1);
    // Three bad parts (0, 3 and 5) against recovery data for two leave 3 - 2 = 1 part that cannot
    // be rebuilt.
    EXPECT_EQ(
        verify.err,
        kAbout + "Falta la parte [./datos.bin.0].\n" + kAbout + "La parte [./datos.bin.3] está dañada.\n" + kAbout +
            "Falta la parte [./datos.bin.5].\n" + kAbout +
            "Los datos de recuperación no alcanzan: 1 parte no se puede reconstruir.\n");
    const CliResult repair = run({"repair", "datos.bin.0"});
    EXPECT_EQ(repair.exitCode, 1);
    EXPECT_EQ(repair.err, kAbout +
                              "Los datos de recuperación no alcanzan: 1 parte no se puede reconstruir.\n\n"
                              "No se ha cambiado nada.\n");
    // A repair that cannot succeed writes nothing: every file matches the snapshot taken after the
    // damage.
    EXPECT_EQ(contents(), before);
}

TEST_F(CliRecovery, AFailedJoinSaysHowToRepairAndJoinRepairDoesIt) {
    makeSet();
    removePart(2);
    changePart(4);
    const CliResult join = run({"join", "datos.bin.0"});
    EXPECT_EQ(join.exitCode, 1);
    // The join's own failure text may come first; what matters is that it ends with the same
    // advice as verify, and that no partial datos.bin is left.
    EXPECT_TRUE(join.err.ends_with(kTwoBad)) << join.err;
    EXPECT_FALSE(fs::exists(work.file("datos.bin")));

    const CliResult repaired = run({"join", "--repair", "datos.bin.0"});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    // join --repair reports the rebuilt parts on standard error under the set's prefix, while
    // repair writes them to standard output.
    EXPECT_EQ(repaired.err,
              kAbout + "Parte [./datos.bin.2] reconstruida.\n" + kAbout + "Parte [./datos.bin.4] reconstruida.\n");
    EXPECT_EQ(readFile(work.file("datos.bin")), original);
}

TEST_F(CliRecovery, InfoReportsTheRecoveryFiles) {
    makeSet();
    const nlohmann::json info = nlohmann::json::parse(run({"info", "--json", "datos.bin.0"}).out);
    EXPECT_EQ(info["recovery-files"].get<std::set<std::string>>(), kRecoveryFiles);
    // The JSON key recovery-files lists file names, and rebuildable-parts equals the count given
    // to --recovery.
    EXPECT_EQ(info["rebuildable-parts"], 2);
    const CliResult plain = run({"info", "datos.bin.0"});
    EXPECT_TRUE(
        plain.out.ends_with("status: complete\nmessage: completo\n"
                            "recovery-files: datos.bin.par2, datos.bin.vol0+1.par2, datos.bin.vol1+1.par2\n"
                            "rebuildable-parts: 2\n"))
        << plain.out;

    fs::rename(work.file("original.bin"), work.file("otro.bin"));
    ASSERT_EQ(run({"split", "otro.bin", "-s", "1M"}).exitCode, 0);
    // A set split without --recovery must omit both keys rather than report them empty or zero.
    const nlohmann::json without = nlohmann::json::parse(run({"info", "--json", "otro.bin.0"}).out);
    EXPECT_FALSE(without.contains("recovery-files"));
    EXPECT_FALSE(without.contains("rebuildable-parts"));
    EXPECT_EQ(run({"info", "otro.bin.0"}).out.find("recovery"), std::string::npos);
}

TEST_F(CliRecovery, RecoveryFilesGoWithTheirSet) {
    makeSet();
    // A new split of the same base without --recovery leaves no recovery file of the older set.
    fs::copy_file(work.file("original.bin"), work.file("datos.bin"));
    // A split at 1M replaces the older set of six parts; its recovery files must be cleared with
    // it.
    ASSERT_EQ(run({"split", "datos.bin", "-s", "1M"}).exitCode, 0);
    for (const std::string& name : kRecoveryFiles) EXPECT_FALSE(fs::exists(work.file(name))) << name;

    ASSERT_EQ(run({"split", "datos.bin", "-s", "1M", "--recovery", "1", "--delete-source"}).exitCode, 0);
    EXPECT_TRUE(fs::exists(work.file("datos.bin.par2")));
    const CliResult join = run({"join", "datos.bin.0", "--delete-parts"});
    EXPECT_EQ(join.exitCode, 0) << join.err;
    // --delete-source removed datos.bin, and join --delete-parts removed the parts together with
    // datos.bin.par2, leaving only the joined file and original.bin.
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin", "original.bin"}));
}

TEST_F(CliRecovery, AStreamSplitWritesRecoveryDataToo) {
    original = randomBytes(3'000'000, 13);
    PipeFeeder feeder(original);
    // The source "-" is read from the pipe's read end, given to the child as its input, and -n
    // names the set since a stream has no file name.
    const CliResult split = finishCli(startCli({"split", "-", "-n", "datos.bin", "-s", "500K", "--recovery", "2"},
                                               logs.path().string(), work.path().string(), {feeder.readEnd(), -1}));
    ASSERT_EQ(split.exitCode, 0) << split.err;
    for (const std::string& name : kRecoveryFiles) EXPECT_TRUE(fs::exists(work.file(name))) << name;
    removePart(1);
    // Part 5 is the short last part of 440,000 bytes, so damage there checks that the recovery
    // data also covers the short part.
    changePart(5);
    const CliResult join = run({"join", "--repair", "datos.bin.0"});
    EXPECT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(readFile(work.file("datos.bin")), original);
}

TEST_F(CliRecovery, RecoveryCountsThatMakeNoSenseAreUsageErrors) {
    makeFile("datos.bin", 10'000);
    // Zero, negative, non-numeric, too large, fractional and empty counts each give exit code 2,
    // and no file is written.
    for (const char* count : {"0", "-1", "x", "1001", "2.5", ""}) {
        const CliResult split = run({"split", "datos.bin", "-s", "1K", "--recovery", count});
        EXPECT_EQ(split.exitCode, 2) << count;
        EXPECT_TRUE(split.err.starts_with("zelvo-cli: número de partes a recuperar incorrecto: ")) << split.err;
    }
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin"}));
}

TEST_F(CliRecovery, WithoutPar2TheSplitSaysWhatToInstallAndKeepsTheSource) {
    makeFile("datos.bin", 10'000);
    const std::string path = getenv("PATH");
    // A PATH holding only a folder under logs means par2 is not found. The old value is restored
    // right after the run, before any expectation can fail.
    setenv("PATH", logs.folder("sin-programas").c_str(), 1);
    const CliResult split = run({"split", "datos.bin", "-s", "4K", "--recovery", "1", "--delete-source"});
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(split.exitCode, 1);
    const std::string about = "zelvo-cli: datos.bin: ";
    EXPECT_EQ(split.err, about + "No se encuentra el programa par2, que crea y usa los datos de recuperación.\n\n"
                                 "Instálelo (en Debian y Ubuntu: apt install par2) y vuelva a intentarlo.\n" +
                             about + "Las partes quedan escritas, sin datos de recuperación.\n");
    // 10,000 bytes in 4K parts of 4,096 bytes make three parts (4,096, 4,096 and 1,808). The parts
    // stay, and the source is kept despite --delete-source.
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin", "datos.bin.0", "datos.bin.1", "datos.bin.2"}));
}

}  // namespace
}  // namespace zelvo::test
