// Splitting and joining through zelvo-cli on real files.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <optional>

#include "cli/CliFixture.h"
#include "engine/crc32.h"
#include "support/ReadOnlyFolder.h"
#include "engine/part_format.h"

namespace zelvo::test {
namespace {

// Expected standard output of a successful join; each test compares whole streams, so a single
// changed character in the CLI text fails it.
const std::string kJoined = "Trabajo terminado.\nSe ha recreado el archivo original.\n";
const std::string kCrcMismatch =
    "El CRC del archivo origen con el creado, NO coinciden!\n\n"
    "Alguna de las partes debe estar dañada o faltan partes..\n";
const std::string kUncheckedNotice = "El archivo fue cortado sin la opcion, verificar CRC !\n";
// The question names the rebuilt file, so it only matches joins whose part 0 header holds the name
// datos.bin.
const std::string kOverwriteQuestion = "El archivo [datos.bin] ya existe!\n¿Desea sobre-escribirlo? [s/n] ";

// Builds the standard-output line of a successful split; for example, splitReport(3) gives
// "Archivo cortado en 3 Partes.\n".
std::string splitReport(int parts) { return "Archivo cortado en " + std::to_string(parts) + " Partes.\n"; }

// One round trip: length bytes of source cut with -s size must give parts files, and crc false
// adds --no-crc so the set carries no checksum.
struct RoundTripCase {
    std::string name;
    std::size_t length;
    std::string size;
    int parts;
    bool crc;
};
// gtest prints a failing parameter by its name alone instead of dumping the struct's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public CliTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, JoinRebuildsTheSplitFile) {
    const RoundTripCase& c = GetParam();
    const std::string source = makeFile("datos.bin", c.length);
    const std::vector<std::uint8_t> original = readFile(source);
    // The size goes in as text so that suffixed forms such as "1K" and "1.38M" pass through the
    // CLI's own parsing.
    std::vector<std::string> splitArguments = {"split", "datos.bin", "-s", c.size};
    if (!c.crc) splitArguments.push_back("--no-crc");

    const CliResult split = run(splitArguments);
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(c.parts));
    EXPECT_EQ(split.err, "");  // no progress line when standard error is not a terminal
    const std::optional<PartHeader> header = ReadPartHeader(work.file("datos.bin.0"));
    ASSERT_TRUE(header.has_value());
    // Part 0's header must be readable, and its CRC field must land on the side of the threshold
    // that matches whether the case asked for a checksum.
    EXPECT_EQ(header->crcField >= 700, c.crc);

    // With the source gone, the bytes read back at the end can only come from the join, which
    // rebuilds datos.bin from part 0's header.
    ASSERT_EQ(std::filesystem::remove(source), true);
    // Checked by default; a set cut without a checksum joins without a word about it.
    const CliResult join = run({"join", "datos.bin.0"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(join.out, kJoined);
    EXPECT_EQ(join.err, "");
    EXPECT_EQ(readFile(source), original);
    // A join without --delete-parts keeps the set; the last part is numbered parts - 1, for
    // example datos.bin.999 for ThousandParts.
    EXPECT_TRUE(std::filesystem::exists(work.file("datos.bin." + std::to_string(c.parts - 1))));
}

// Worked counts: 1001 bytes at 1000 leave a 1-byte second part; 3000 at 1000 make exactly 3 with
// no empty fourth; 250,001 at 1K make 244 parts of 1024 plus 145 bytes, so 245; 999 × 64 + 1 =
// 63,937 bytes at 64 make 999 full parts plus one byte, so 1000, which is allowed because the file
// is shorter than 1000 × 64.
INSTANTIATE_TEST_SUITE_P(
    Sets, RoundTrip,
    ::testing::Values(RoundTripCase{"TwoPartsByOneByte", 1001, "1000", 2, false},
                      RoundTripCase{"ExactMultiple", 3000, "1000", 3, true},
                      RoundTripCase{"DefaultLikeSize", 3'000'000, "1.38M", 3, true},
                      RoundTripCase{"ManySmallParts", 250'001, "1K", 245, false},
                      RoundTripCase{"ThousandParts", 999 * 64 + 1, "64", 1000, true}),
    [](const auto& info) { return info.param.name; });

// 1,447,034 × 2 + 5 bytes give two full parts and a 5-byte third; part 0 is not measured because
// it also holds the header.
TEST_F(CliTest, DefaultSizeIsOnePointThirtyEightMegabytes) {
    makeFile("datos.bin", 1447034 * 2 + 5);
    const CliResult split = run({"split", "datos.bin"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(3));
    // 1,447,034 matches 1.38 × 1,048,576 = 1,447,034.88 with the fraction dropped.
    EXPECT_EQ(std::filesystem::file_size(work.file("datos.bin.1")), 1447034u);
    EXPECT_EQ(std::filesystem::file_size(work.file("datos.bin.2")), 5u);
}

TEST_F(CliTest, SplitIntoAnotherFolderWithAnotherBaseAndJoinElsewhere) {
    const std::string source = makeFile("datos.bin", 5000);
    std::filesystem::create_directory(work.path() / "partes");
    std::filesystem::create_directory(work.path() / "salida");

    // 5000 bytes at 2K give 2048 + 2048 + 904, so three parts, written under partes with the base
    // copia instead of the source's name.
    const CliResult split = run({"split", source, "-d", "partes", "-n", "copia", "-s", "2K"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(3));
    for (const char* part : {"copia.0", "copia.1", "copia.2"})
        EXPECT_TRUE(std::filesystem::exists(work.path() / "partes" / part)) << part;
    // Only the two folders the test made sit beside the source, so no part was written into the
    // working folder.
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin", "partes", "salida"}));

    const CliResult join = run({"join", "partes/copia.0", "--dest", "salida"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(join.out, kJoined);
    // The rebuilt file is datos.bin, not copia: the join takes the name from part 0's header and
    // only the folder from --dest.
    EXPECT_EQ(readFile(work.file("salida/datos.bin")), readFile(source));
}

// A --dest folder that does not exist is named as such; one that exists but cannot be written
// gets the write-access text, without an answer shown as if someone had typed it.
TEST_F(CliTest, JoinIntoAFolderThatCannotBeWrittenGivesUp) {
    makeFile("datos.bin", 5000);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K"}).exitCode, 0);
    for (const char* command : {"join", "split"}) {
        // One loop checks both commands with the short -d form; join is given part 0 and split the
        // source.
        const CliResult missing = run({command, command == std::string("join") ? "datos.bin.0" : "datos.bin", "-d", "no-existe"});
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_EQ(missing.out, "");
        EXPECT_EQ(missing.err, cliError("no-existe", "La carpeta [no-existe] no existe\n"));
        // A missing destination is reported and never created.
        EXPECT_FALSE(std::filesystem::exists(work.path() / "no-existe"));
    }
    std::filesystem::create_directory(work.path() / "solo-lectura");
    ReadOnlyFolder readOnly(work.file("solo-lectura"));
    // The rest needs a folder that really refuses writes; where that cannot be arranged the test
    // is skipped rather than failing.
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a read-only folder here";
    const CliResult join = run({"join", "datos.bin.0", "-d", "solo-lectura"});
    EXPECT_EQ(join.exitCode, 1);
    // Two error lines in order: first the folder, then part 0 with the path error that ends the
    // join.
    EXPECT_EQ(join.err, cliError("solo-lectura", "No tiene acceso de escritura a esa ruta !\n\n¿Desea cancelar la operacion?\n") +
                            cliError("datos.bin.0", "Error en la ruta indicada\n"));
}

TEST_F(CliTest, OverwriteIsRefusedWithoutYesAndDoneWithIt) {
    const std::string source = makeFile("datos.bin", 5000);
    const std::vector<std::uint8_t> original = readFile(source);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K"}).exitCode, 0);
    const std::vector<std::uint8_t> other = randomBytes(77, 99);
    writeFile(source, other);

    const CliResult refused = run({"join", "datos.bin.0"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    // Without --yes the question goes to standard error followed by the answer n, and the join
    // ends with exit code 1 and writes nothing.
    EXPECT_EQ(refused.err, kOverwriteQuestion + "n\n" + cliError("datos.bin.0", "Usuario cancelo la operación\n"));
    EXPECT_EQ(readFile(source), other);

    const CliResult accepted = run({"join", "datos.bin.0", "--yes"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    EXPECT_EQ(accepted.out, kJoined);
    EXPECT_EQ(accepted.err, "");  // --yes answered before anything was asked
    // After --yes the other bytes are gone and the split's original content is back.
    EXPECT_EQ(readFile(source), original);
}

// -q prints nothing on either stream when all goes well, whatever it is combined with.
TEST_F(CliTest, QuietPrintsNothingInAnyCombination) {
    const std::string source = makeFile("datos.bin", 5000);
    const std::vector<std::uint8_t> original = readFile(source);
    // The steps run in order on one folder: each split replaces the previous set, the source is
    // never deleted so both joins meet an existing datos.bin, and the combined -qy shows short
    // flags can be merged and placed before the command.
    const std::vector<std::vector<std::string>> commands = {
        {"split", "datos.bin", "-s", "2K", "-q"},
        {"-q", "split", "datos.bin", "--parts", "3"},
        {"split", "datos.bin", "--parts", "4999", "-q"},  // no size gives 4999 parts: said only without -q
        {"verify", "-q", "datos.bin.0", "--check-crc"},
        {"join", "datos.bin.0", "-q", "-y"},              // datos.bin exists: -y replaces it unasked
        {"-qy", "join", "datos.bin.0", "--delete-parts"},
    };
    for (const std::vector<std::string>& arguments : commands) {
        const CliResult result = run(arguments);
        // The first and last arguments are enough to tell the failing step in the message.
        EXPECT_EQ(result.exitCode, 0) << arguments.front() << " " << arguments.back() << ": " << result.err;
        EXPECT_EQ(result.out, "") << arguments.front() << " " << arguments.back();
        EXPECT_EQ(result.err, "") << arguments.front() << " " << arguments.back();
    }
    // After the last join's --delete-parts only the source is left, so no part of any earlier,
    // differently sized set survived.
    EXPECT_EQ(listing(), std::set<std::string>{"datos.bin"});
    EXPECT_EQ(readFile(source), original);
}

TEST_F(CliTest, DeletePartsRemovesTheSetAfterAGoodJoin) {
    const std::string source = makeFile("datos.bin", 5000);
    const std::vector<std::uint8_t> original = readFile(source);
    // --delete-source leaves only the three parts, so every later listing shows exactly what the
    // join added or removed.
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--delete-source"}).exitCode, 0);
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin.0", "datos.bin.1", "datos.bin.2"}));

    const CliResult join = run({"join", "datos.bin.0", "--delete-parts"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    // The join wrote datos.bin and then removed all three parts.
    EXPECT_EQ(listing(), std::set<std::string>{"datos.bin"});
    EXPECT_EQ(readFile(source), original);
}

TEST_F(CliTest, DeletePartsKeepsTheSetWhenTheJoinFails) {
    makeFile("datos.bin", 5000);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--delete-source"}).exitCode, 0);
    // 5000 - 2 × 2048 = 904 bytes expected, so the 10-byte part fails the size check before any
    // deletion.
    writeFile(work.file("datos.bin.2"), randomBytes(10));  // the last part is 904 bytes

    const CliResult join = run({"join", "datos.bin.0", "--delete-parts"});
    EXPECT_EQ(join.exitCode, 1);
    // Paths are shown as the folder holds them, without "./".
    EXPECT_EQ(join.err, cliError("datos.bin.0", "Archivo " + work.file("datos.bin.2") + ", mide 10\n"));
    // A failed join keeps every part even though --delete-parts was given.
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin.0", "datos.bin.1", "datos.bin.2"}));
}

// --no-check-crc does not stop the check that --delete-parts needs: a damaged set keeps its parts.
TEST_F(CliTest, DeletePartsChecksTheCrcEvenWhenTheCheckIsOff) {
    makeFile("datos.bin", 5000);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--delete-source"}).exitCode, 0);
    std::vector<std::uint8_t> part1 = readFile(work.file("datos.bin.1"));
    // Part 1 has no header, so its byte 100 is byte 2148 of the source; flipping one bit keeps
    // every size right and only the CRC can catch it.
    part1[100] ^= 0x10;
    writeFile(work.file("datos.bin.1"), part1);

    const CliResult join = run({"join", "datos.bin.0", "--no-check-crc", "--delete-parts"});
    EXPECT_EQ(join.exitCode, 1);
    // The error is the CRC mismatch text, proving the check ran although --no-check-crc was given.
    EXPECT_EQ(join.err, cliError("datos.bin.0", kCrcMismatch));
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin.0", "datos.bin.1", "datos.bin.2"}));
}

TEST_F(CliTest, DeleteSourceOnlyAfterAGoodSplit) {
    makeFile("datos.bin", 500);
    // 500 bytes are smaller than one 1K part, so the split is refused and --delete-source must not
    // act.
    const CliResult refused = run({"split", "datos.bin", "-s", "1K", "--delete-source"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, cliError("datos.bin", "Ese archivo es mas pequeño que el tamaño del corte\n"));
    EXPECT_EQ(listing(), std::set<std::string>{"datos.bin"});

    // 500 bytes at 100 are exactly 5 parts with no empty sixth; the source is deleted only because
    // all five were written.
    const CliResult split = run({"split", "datos.bin", "-s", "100", "--delete-source"});
    EXPECT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(5));
    EXPECT_FALSE(std::filesystem::exists(work.file("datos.bin")));
    EXPECT_EQ(listing().size(), 5u);
}

// Sets or clears the immutable flag, which stops even root from deleting a file; false where the
// file system or the missing privilege does not allow it.
bool setImmutable(const std::string& path, bool immutable) {
    // A read-only descriptor suffices for the flag ioctls and lets the helper work on files it
    // cannot write.
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    // Reading the current flags first makes the set below change only the immutable bit and keep
    // the others.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // If reading the flags failed, the set is skipped by the short circuit, so flags built from
    // the zero default are never written.
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    // The descriptor is closed on every path after a successful open; a failing close also counts
    // as failure.
    return close(fd) == 0 && done;
}

TEST_F(CliTest, SourceThatCannotBeDeletedIsReportedAndThePartsStay) {
    const std::string source = makeFile("datos.bin", 5000);
    std::filesystem::create_directory(work.path() / "partes");
    // A folder without write access keeps its files, except from root.
    std::filesystem::permissions(work.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The check asks the system whether the lock took effect instead of assuming it; when it did
    // not, the immutable flag is the fallback.
    const bool lockedByFolder = access(work.path().c_str(), W_OK) != 0;
    if (!lockedByFolder && !setImmutable(source, true))
        GTEST_SKIP() << "cannot stop this user from deleting a file here";

    // The parts go to partes, which keeps its write access, so only deleting the source can fail.
    const CliResult split = run({"split", "datos.bin", "-d", "partes", "-s", "2K", "--delete-source"});
    // Both locks are lifted right after the run and before any check, so a failing expectation
    // leaves a folder that can be written and a file that can be deleted.
    if (!lockedByFolder) setImmutable(source, false);
    std::filesystem::permissions(work.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(split.exitCode, 1);
    // The split itself succeeded, so its report is printed even though the exit code is 1.
    EXPECT_EQ(split.out, splitReport(3));
    // The system's reason differs by lock: permission denied for the unwritable folder, operation
    // not permitted for the immutable file.
    EXPECT_EQ(split.err, cliError("datos.bin", std::string("No se pudo borrar el archivo original [datos.bin]: ") +
                                                   (lockedByFolder ? "Permiso denegado" : "Operación no permitida") +
                                                   "; las partes quedan.\n"));
    EXPECT_TRUE(std::filesystem::exists(source));
    // A 904-byte part 2 shows the whole set stayed in place.
    EXPECT_EQ(std::filesystem::file_size(work.path() / "partes" / "datos.bin.2"), 904u);
}

TEST_F(CliTest, SplitStoresTheCrcUnlessNoCrc) {
    const std::vector<std::uint8_t> original = readFile(makeFile("datos.bin", 5000));
    struct Case {
        std::vector<std::string> options;
        bool stored;
    };
    // The last of --crc and --no-crc wins; with neither given, the CRC is stored.
    const Case cases[] = {{{}, true}, {{"--crc"}, true}, {{"--no-crc"}, false}, {{"--no-crc", "--crc"}, true},
                          {{"--crc", "--no-crc"}, false}};
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"split", "datos.bin", "-s", "2K"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(run(arguments).exitCode, 0);
        const std::vector<std::uint8_t> part0 = readFile(work.file("datos.bin.0"));
        // This test reads bytes 5 to 8 of part 0 as the CRC field.
        const std::vector<std::uint8_t> field(part0.begin() + 5, part0.begin() + 9);
        // The field is the CRC-32 of the whole source, started from 0 and mapped through
        // CrcFieldValue, then compared as four bytes, low byte first.
        const auto crc = static_cast<std::uint32_t>(CrcFieldValue(crc32Update(0, original.data(), original.size())));
        const std::vector<std::uint8_t> stored = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                                                  static_cast<std::uint8_t>(crc >> 16),
                                                  static_cast<std::uint8_t>(crc >> 24)};
        // A set cut without a checksum holds the fixed bytes 7, 0, 0, 0 in that field.
        const std::vector<std::uint8_t> expected = c.stored ? stored : std::vector<std::uint8_t>{7, 0, 0, 0};
        // The option count is printed to point at the failing case.
        EXPECT_EQ(field, expected) << c.options.size();
    }
}

// Checked by default: a flipped byte in one part fails the join, and nothing under the
// original's name (nor anything else) is left beside the parts.
TEST_F(CliTest, FlippedByteFailsADefaultJoinAndLeavesNoRebuiltFile) {
    makeFile("datos.bin", 5000);
    // Deleting the source means a rebuilt datos.bin left behind by the failed join would show up
    // in the listing.
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--delete-source"}).exitCode, 0);
    std::vector<std::uint8_t> part1 = readFile(work.file("datos.bin.1"));
    part1[100] ^= 0x10;
    writeFile(work.file("datos.bin.1"), part1);

    const CliResult join = run({"join", "datos.bin.0"});
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_EQ(join.out, "");
    EXPECT_EQ(join.err, cliError("datos.bin.0", kCrcMismatch));
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin.0", "datos.bin.1", "datos.bin.2"}));
}

TEST_F(CliTest, NoCheckCrcJoinsADamagedSet) {
    const std::vector<std::uint8_t> original = readFile(makeFile("datos.bin", 5000));
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--delete-source"}).exitCode, 0);
    std::vector<std::uint8_t> part1 = readFile(work.file("datos.bin.1"));
    part1[100] ^= 0x10;
    writeFile(work.file("datos.bin.1"), part1);

    const CliResult join = run({"join", "datos.bin.0", "--no-check-crc"});
    EXPECT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(join.out, kJoined);
    EXPECT_EQ(join.err, "");
    std::vector<std::uint8_t> damaged = original;
    // The flipped bit reappears at 2048 + 100 in the rebuilt file, because part 1's data starts
    // where part 0's 2048 bytes end.
    damaged[2048 + 100] ^= 0x10;
    EXPECT_EQ(readFile(work.file("datos.bin")), damaged);
}

// A set cut without a checksum joins either way; only a --check-crc given by name (and not
// taken back by a later --no-check-crc) brings the notice.
TEST_F(CliTest, UncheckedSetNoticeOnlyWhenTheCheckWasAskedFor) {
    const std::vector<std::uint8_t> original = readFile(makeFile("datos.bin", 5000));
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--no-crc", "--delete-source"}).exitCode, 0);
    struct Case {
        std::vector<std::string> options;
        std::string err;
    };
    // The last of --check-crc and --no-check-crc wins, and only an explicit check on an unchecked
    // set writes the notice.
    const Case cases[] = {{{}, ""},
                          {{"--check-crc"}, cliError("datos.bin.0", kUncheckedNotice)},
                          {{"--no-check-crc"}, ""},
                          {{"--check-crc", "--no-check-crc"}, ""},
                          {{"--no-check-crc", "--check-crc"}, cliError("datos.bin.0", kUncheckedNotice)}};
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"join", "datos.bin.0"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliResult join = run(arguments);
        EXPECT_EQ(join.exitCode, 0) << join.err;
        EXPECT_EQ(join.out, kJoined);
        EXPECT_EQ(join.err, c.err) << c.options.size();
        EXPECT_EQ(readFile(work.file("datos.bin")), original);
        // Removing the rebuilt file makes each case's join start clean instead of stopping at the
        // overwrite question.
        std::filesystem::remove(work.file("datos.bin"));
    }
}

// wanted is the text given to --parts; partSize and parts are what the split must actually choose,
// and notice is the text expected when no size yields the count asked for.
struct PartsCase {
    std::string name;
    std::size_t length;
    std::string wanted;
    std::int64_t partSize;
    int parts;
    std::string notice;  // on standard error, before the result
};
void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class SplitIntoParts : public CliTest, public ::testing::WithParamInterface<PartsCase> {};

TEST_P(SplitIntoParts, GivesPartsOfOneSizeAndJoinsBack) {
    const PartsCase& c = GetParam();
    const std::vector<std::uint8_t> original = readFile(makeFile("datos.bin", c.length));
    const CliResult split = run({"split", "datos.bin", "--parts", c.wanted, "--delete-source"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(c.parts));
    EXPECT_EQ(split.err, c.notice.empty() ? "" : cliError("datos.bin", c.notice));
    const std::optional<PartHeader> header = ReadPartHeader(work.file("datos.bin.0"));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->partSize, c.partSize);
    EXPECT_EQ(listing().size(), static_cast<std::size_t>(c.parts));
    // Only parts 1 to parts - 2 are measured here: part 0 also holds the header and the last holds
    // the remainder.
    for (int k = 1; k < c.parts - 1; ++k)
        EXPECT_EQ(std::filesystem::file_size(work.file("datos.bin." + std::to_string(k))),
                  static_cast<std::uintmax_t>(c.partSize)) << k;
    const std::uintmax_t last = std::filesystem::file_size(work.file("datos.bin." + std::to_string(c.parts - 1)));
    // For example, DoesNotDivide leaves 10,000 - 2 × 3334 = 3332 bytes in its last part.
    EXPECT_EQ(last, c.length - static_cast<std::size_t>(c.partSize) * static_cast<std::size_t>(c.parts - 1));

    const CliResult join = run({"join", "datos.bin.0"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(readFile(work.file("datos.bin")), original);
}

// Traced: 12,000 / 4 = 3000; ceil(10,000 / 3) = 3334; 5 bytes in 2 give 3 + 2; 1,000,001 in 1000
// need 1001-byte parts, 999 × 1001 + 2. No size gives 6 parts of 10 bytes (2 gives 5, 1 gives 10),
// so 5 of 2 is chosen; 1 part becomes 2 of 5; 20 becomes 10 of 1. For 1,000,000 in 5000, 1000-byte
// parts would make exactly 1000, so 1001 is used. Counts above 999 are written with commas.
INSTANTIATE_TEST_SUITE_P(
    Counts, SplitIntoParts,
    ::testing::Values(
        PartsCase{"Divides", 12'000, "4", 3000, 4, ""},
        PartsCase{"DoesNotDivide", 10'000, "3", 3334, 3, ""},  // 3334 + 3334 + 3332
        PartsCase{"TwoParts", 5, "2", 3, 2, ""},
        PartsCase{"ThousandParts", 1'000'001, "1000", 1001, 1000, ""},
        PartsCase{"NoSizeGivesSix", 10, "6", 2, 5,
                  "Ningún tamaño de parte da 6 partes para este archivo; se cortará en 5 partes de 2 bytes.\n"},
        PartsCase{"OnePartIsNoSplit", 10, "1", 5, 2,
                  "Ningún tamaño de parte da 1 parte para este archivo; se cortará en 2 partes de 5 bytes.\n"},
        PartsCase{"MorePartsThanBytes", 10, "20", 1, 10,
                  "Ningún tamaño de parte da 20 partes para este archivo; se cortará en 10 partes de 1 byte.\n"},
        PartsCase{"MoreThanAThousand", 1'000'000, "5000", 1001, 1000,
                  "Ningún tamaño de parte da 5,000 partes para este archivo; se cortará en 1,000 partes de "
                  "1,001 bytes.\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CliTest, PartsOfAFileTooShortOrMissingLeaveTheRefusalToTheSplit) {
    makeFile("uno.bin", 1);
    // A one-byte file has no size that gives two parts; the refusal is the split's ordinary
    // too-small text, not a parts notice.
    const CliResult tooShort = run({"split", "uno.bin", "--parts", "2"});
    EXPECT_EQ(tooShort.exitCode, 1);
    EXPECT_EQ(tooShort.err, cliError("uno.bin", "Ese archivo es mas pequeño que el tamaño del corte\n"));
    const CliResult missing = run({"split", "no-existe.bin", "--parts", "2"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, cliError("no-existe.bin", "Archivo NO existe!\n"));
    // Neither refusal left a file behind.
    EXPECT_EQ(listing(), std::set<std::string>{"uno.bin"});
}

// 10,000 bytes in parts of 10 would be exactly 1000 parts, which the split refuses (the file
// must be shorter than 1000 parts): the message names 11, the smallest size accepted, and 11 works.
TEST_F(CliTest, TooManyPartsNamesTheSmallestSizeThatWorks) {
    makeFile("datos.bin", 10'000);
    // 10,000 / 10 = 1000 parts exactly, which is one too many.
    const CliResult refused = run({"split", "datos.bin", "-s", "10"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, cliError("datos.bin", "Si usamos ese tamaño saldran 1,000 o mas partes....\n\n"
                                                 "Solo puedo cortar hasta 999 segmentos.\n"
                                                 "El tamaño más pequeño que se acepta es 11 bytes (-s 11).\n"));
    EXPECT_EQ(listing(), std::set<std::string>{"datos.bin"});

    const CliResult split = run({"split", "datos.bin", "-s", "11"});
    EXPECT_EQ(split.exitCode, 0) << split.err;
    // 909 × 11 = 9999, so 11-byte parts leave one byte over: 910 parts.
    EXPECT_EQ(split.out, splitReport(910));
}

// The limit as the README states it: a file of exactly 1000 × size is refused, and the size the
// hint names gives exactly 1000 parts.
TEST_F(CliTest, FileOfExactlyAThousandPartsIsRefusedAndTheHintedSizeGivesAThousand) {
    makeFile("datos.bin", 5'000'000);
    // 5,000,000 / 5000 is exactly 1000 parts, so the split is refused.
    const CliResult refused = run({"split", "datos.bin", "-s", "5000"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.ends_with("El tamaño más pequeño que se acepta es 5,001 bytes (-s 5001).\n")) << refused.err;
    EXPECT_EQ(listing(), std::set<std::string>{"datos.bin"});
    const CliResult split = run({"split", "datos.bin", "-s", "5001", "-q"});
    EXPECT_EQ(split.exitCode, 0) << split.err;
    // 999 × 5001 = 4,995,999, so part 999 holds the last 4001 bytes; 1000 parts plus the source
    // make 1001 entries.
    EXPECT_EQ(listing().size(), 1001u);
    EXPECT_TRUE(std::filesystem::exists(work.file("datos.bin.999")));
}

// --max-size: no file of the set is larger than the limit, part 0 and its header included, and
// part 0 reaches it exactly; a limit the header alone passes is refused without writing.
TEST_F(CliTest, MaxSizeKeepsEveryFileWithinTheLimit) {
    makeFile("datos.bin", 10'000);
    const CliResult split = run({"split", "datos.bin", "--max-size", "1000"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    // Part 0, header included, fills the limit exactly.
    EXPECT_EQ(std::filesystem::file_size(work.file("datos.bin.0")), 1000u);
    for (const std::string& name : listing()) {
        if (name == "datos.bin") continue;
        EXPECT_LE(std::filesystem::file_size(work.file(name)), 1000u) << name;
    }

    // -m is the short form of --max-size; 40 bytes cannot hold part 0's header, so nothing is
    // written.
    const CliResult tooSmall = run({"split", "datos.bin", "-m", "40"});
    EXPECT_EQ(tooSmall.exitCode, 1);
    EXPECT_EQ(tooSmall.err, cliError("datos.bin", "La cabecera de la parte 0 ya mide más de 40 bytes: no cabe "
                                                  "ninguna parte en ese tamaño.\n"));
}

TEST_F(CliTest, QuietPrintsNothingOnSuccess) {
    const std::vector<std::uint8_t> original = readFile(makeFile("datos.bin", 5000));
    // Each step needs the one before: the split deletes the source, verify reads the set, and the
    // join rebuilds datos.bin.
    const std::vector<std::vector<std::string>> steps = {
        {"split", "datos.bin", "-s", "2K", "-q", "--delete-source"},
        {"verify", "datos.bin.0", "--quiet"},
        {"join", "-q", "datos.bin.0"},
    };
    for (const std::vector<std::string>& arguments : steps) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.front() << ": " << result.err;
        EXPECT_EQ(result.out, "") << arguments.front();
        EXPECT_EQ(result.err, "") << arguments.front();
    }
    EXPECT_EQ(readFile(work.file("datos.bin")), original);

    // A failure still says why.
    const CliResult failed = run({"join", "-q", "datos.bin.0"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(failed.err.ends_with("Usuario cancelo la operación\n")) << failed.err;
}

// Runtime errors name the program and the file first, GNU style, and give the system's reason
// where there is one: a path longer than the system allows is not a missing file.
TEST_F(CliTest, ErrorsNameTheProgramTheFileAndTheSystemsReason) {
    // Longer than PATH_MAX for the whole path, while longName goes past NAME_MAX by one byte in a
    // single component; both must give the too-long text and not the missing-file one.
    const std::string tooLong = std::string(PATH_MAX + 10, 'a') + ".0";
    const std::string longName = std::string(NAME_MAX + 1, 'b') + ".0";
    struct Case {
        std::vector<std::string> arguments;
        std::string file;
        std::string text;
    };
    const Case cases[] = {
        {{"split", "no-existe.bin"}, "no-existe.bin", "Archivo NO existe!\n"},
        {{"split", tooLong}, tooLong, "Nombre de archivo demasiado largo\n"},
        {{"split", longName}, longName, "Nombre de archivo demasiado largo\n"},
        {{"join", tooLong}, tooLong, "Nombre de archivo demasiado largo\n"},
        {{"verify", longName}, longName, "Nombre de archivo demasiado largo\n"},
        {{"info", tooLong}, tooLong, "Nombre de archivo demasiado largo\n"},
        {{"info", "--json", "no-existe.0"}, "no-existe.0", "No existe el archivo [" + work.file("no-existe.0") + "]\n"},
    };
    for (const Case& c : cases) {
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.arguments.front();
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, cliError(c.file, c.text)) << c.arguments.front();
    }
    // No failing command created anything.
    EXPECT_TRUE(listing().empty());
}

TEST_F(CliTest, SplitOfAMissingFileOrAFolderIsRefused) {
    const CliResult missing = run({"split", "no-existe.bin"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, cliError("no-existe.bin", "Archivo NO existe!\n"));

    std::filesystem::create_directory(work.path() / "carpeta");
    // -s 1 keeps the size check from failing first, so the refusal comes from the folder not being
    // a regular file.
    const CliResult folder = run({"split", "carpeta", "-s", "1"});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err, cliError("carpeta", "No es un archivo normal: carpeta\n"));
    EXPECT_EQ(listing(), std::set<std::string>{"carpeta"});
}

// Part "datos.1" of base "datos" would be the source itself: the clearing of older parts and
// the writing of new ones must not touch it.
TEST_F(CliTest, SplitWhosePartsWouldOverwriteTheSourceIsRefused) {
    const std::string source = makeFile("datos.1", 5000);
    const std::vector<std::uint8_t> original = readFile(source);
    // Base datos would make part 1 datos.1, the source itself; the test only requires some error
    // text and an untouched source.
    const CliResult sameName = run({"split", "datos.1", "-n", "datos", "-s", "1K"});
    EXPECT_EQ(sameName.exitCode, 1);
    EXPECT_NE(sameName.err, "");
    EXPECT_EQ(readFile(source), original);
    EXPECT_EQ(listing(), std::set<std::string>{"datos.1"});

    // The same file under another name, through a hard link in another folder.
    std::filesystem::create_directory(work.path() / "otra");
    // copia.3 is another name for the same file, so part 3 of base copia in otra would write over
    // the source.
    std::filesystem::create_hard_link(source, work.path() / "otra" / "copia.3");
    const CliResult linked = run({"split", "datos.1", "-d", "otra", "-n", "copia", "-s", "1K"});
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_EQ(readFile(source), original);
    // The hard link still holds 5000 bytes, so neither clearing nor writing reached it.
    EXPECT_EQ(std::filesystem::file_size(work.path() / "otra" / "copia.3"), 5000u);
}

}  // namespace
}  // namespace zelvo::test
