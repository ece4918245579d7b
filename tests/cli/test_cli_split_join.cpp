// Splitting and joining through zelvo-cli on real files.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>

#include "cli/CliFixture.h"
#include "support/ReadOnlyFolder.h"
#include "engine/part_format.h"

namespace zelvo::test {
namespace {

const std::string kJoined = "Trabajo terminado.\nSe ha recreado el archivo original.\n";
const std::string kOverwriteQuestion = "El archivo [datos.bin] ya existe!\n¿Desea sobre-escribirlo? [s/n] ";

std::string splitReport(int parts) { return "Archivo cortado en " + std::to_string(parts) + " Partes.\n"; }

struct RoundTripCase {
    std::string name;
    std::size_t length;
    std::string size;
    int parts;
    bool crc;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public CliTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, JoinRebuildsTheSplitFile) {
    const RoundTripCase& c = GetParam();
    const std::string source = makeFile("datos.bin", c.length);
    const std::vector<std::uint8_t> original = readFile(source);
    std::vector<std::string> splitArguments = {"split", "datos.bin", "-s", c.size};
    if (c.crc) splitArguments.push_back("--crc");

    const CliResult split = run(splitArguments);
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(c.parts));
    EXPECT_EQ(split.err, "");  // no progress line when standard error is not a terminal
    const std::optional<PartHeader> header = ReadPartHeader(work.file("datos.bin.0"));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->crcField >= 700, c.crc);

    ASSERT_EQ(std::filesystem::remove(source), true);
    std::vector<std::string> joinArguments = {"join", "datos.bin.0"};
    if (c.crc) joinArguments.push_back("--check-crc");
    const CliResult join = run(joinArguments);
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(join.out, kJoined);
    EXPECT_EQ(join.err, "");
    EXPECT_EQ(readFile(source), original);
    EXPECT_TRUE(std::filesystem::exists(work.file("datos.bin." + std::to_string(c.parts - 1))));
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RoundTrip,
    ::testing::Values(RoundTripCase{"TwoPartsByOneByte", 1001, "1000", 2, false},
                      RoundTripCase{"ExactMultiple", 3000, "1000", 3, true},
                      RoundTripCase{"DefaultLikeSize", 3'000'000, "1.38M", 3, true},
                      RoundTripCase{"ManySmallParts", 250'001, "1K", 245, false},
                      RoundTripCase{"ThousandParts", 999 * 64 + 1, "64", 1000, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(CliTest, DefaultSizeIsOnePointThirtyEightMegabytes) {
    makeFile("datos.bin", 1447034 * 2 + 5);
    const CliResult split = run({"split", "datos.bin"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(3));
    EXPECT_EQ(std::filesystem::file_size(work.file("datos.bin.1")), 1447034u);
    EXPECT_EQ(std::filesystem::file_size(work.file("datos.bin.2")), 5u);
}

TEST_F(CliTest, SplitIntoAnotherFolderWithAnotherBaseAndJoinElsewhere) {
    const std::string source = makeFile("datos.bin", 5000);
    std::filesystem::create_directory(work.path() / "partes");
    std::filesystem::create_directory(work.path() / "salida");

    const CliResult split = run({"split", source, "-d", "partes", "-n", "copia", "-s", "2K"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(3));
    for (const char* part : {"copia.0", "copia.1", "copia.2"})
        EXPECT_TRUE(std::filesystem::exists(work.path() / "partes" / part)) << part;
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin", "partes", "salida"}));

    const CliResult join = run({"join", "partes/copia.0", "--dest", "salida"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(join.out, kJoined);
    EXPECT_EQ(readFile(work.file("salida/datos.bin")), readFile(source));
}

// A --dest folder that does not exist is named as such; one that exists but cannot be written
// gets the write-access text, without an answer shown as if someone had typed it.
TEST_F(CliTest, JoinIntoAFolderThatCannotBeWrittenGivesUp) {
    makeFile("datos.bin", 5000);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K"}).exitCode, 0);
    for (const char* command : {"join", "split"}) {
        const CliResult missing = run({command, command == std::string("join") ? "datos.bin.0" : "datos.bin", "-d", "no-existe"});
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_EQ(missing.out, "");
        EXPECT_EQ(missing.err, "La carpeta [no-existe] no existe\n");
        EXPECT_FALSE(std::filesystem::exists(work.path() / "no-existe"));
    }
    std::filesystem::create_directory(work.path() / "solo-lectura");
    ReadOnlyFolder readOnly(work.file("solo-lectura"));
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a read-only folder here";
    const CliResult join = run({"join", "datos.bin.0", "-d", "solo-lectura"});
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_EQ(join.err, "No tiene acceso de escritura a esa ruta !\n\n¿Desea cancelar la operacion?\n"
                        "Error en la ruta indicada\n");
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
    EXPECT_EQ(refused.err, kOverwriteQuestion + "n\nUsuario cancelo la operación\n");
    EXPECT_EQ(readFile(source), other);

    const CliResult accepted = run({"join", "datos.bin.0", "--yes"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    EXPECT_EQ(accepted.out, kJoined);
    EXPECT_EQ(accepted.err, kOverwriteQuestion + "s\n");
    EXPECT_EQ(readFile(source), original);
}

TEST_F(CliTest, DeletePartsRemovesTheSetAfterAGoodJoin) {
    const std::string source = makeFile("datos.bin", 5000);
    const std::vector<std::uint8_t> original = readFile(source);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--delete-source"}).exitCode, 0);
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin.0", "datos.bin.1", "datos.bin.2"}));

    const CliResult join = run({"join", "datos.bin.0", "--delete-parts"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(listing(), std::set<std::string>{"datos.bin"});
    EXPECT_EQ(readFile(source), original);
}

TEST_F(CliTest, DeletePartsKeepsTheSetWhenTheJoinFails) {
    makeFile("datos.bin", 5000);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--delete-source"}).exitCode, 0);
    writeFile(work.file("datos.bin.2"), randomBytes(10));  // the last part is 904 bytes

    const CliResult join = run({"join", "datos.bin.0", "--delete-parts"});
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_EQ(join.err, "Archivo " + work.path().string() + "/./datos.bin.2, mide 10\n");
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin.0", "datos.bin.1", "datos.bin.2"}));
}

TEST_F(CliTest, DeleteSourceOnlyAfterAGoodSplit) {
    makeFile("datos.bin", 500);
    const CliResult refused = run({"split", "datos.bin", "-s", "1K", "--delete-source"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "Ese archivo es mas pequeño que el tamaño del corte\n");
    EXPECT_EQ(listing(), std::set<std::string>{"datos.bin"});

    const CliResult split = run({"split", "datos.bin", "-s", "100", "--delete-source"});
    EXPECT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(5));
    EXPECT_FALSE(std::filesystem::exists(work.file("datos.bin")));
    EXPECT_EQ(listing().size(), 5u);
}

// Sets or clears the immutable flag, which stops even root from deleting a file; false where the
// file system or the missing privilege does not allow it.
bool setImmutable(const std::string& path, bool immutable) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    return close(fd) == 0 && done;
}

TEST_F(CliTest, SourceThatCannotBeDeletedIsReportedAndThePartsStay) {
    const std::string source = makeFile("datos.bin", 5000);
    std::filesystem::create_directory(work.path() / "partes");
    // A folder without write access keeps its files, except from root.
    std::filesystem::permissions(work.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const bool lockedByFolder = access(work.path().c_str(), W_OK) != 0;
    if (!lockedByFolder && !setImmutable(source, true))
        GTEST_SKIP() << "cannot stop this user from deleting a file here";

    const CliResult split = run({"split", "datos.bin", "-d", "partes", "-s", "2K", "--delete-source"});
    if (!lockedByFolder) setImmutable(source, false);
    std::filesystem::permissions(work.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(split.exitCode, 1);
    EXPECT_EQ(split.out, splitReport(3));
    EXPECT_EQ(split.err, "No se pudo borrar el archivo original [datos.bin]; las partes quedan.\n");
    EXPECT_TRUE(std::filesystem::exists(source));
    EXPECT_EQ(std::filesystem::file_size(work.path() / "partes" / "datos.bin.2"), 904u);
}

TEST_F(CliTest, JoinWithCheckCrcOnASetCutWithoutOneWarnsAndGoesOn) {
    const std::string source = makeFile("datos.bin", 5000);
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K", "--delete-source"}).exitCode, 0);
    const CliResult join = run({"join", "datos.bin.0", "--check-crc"});
    EXPECT_EQ(join.exitCode, 0);
    EXPECT_EQ(join.out, kJoined);
    EXPECT_EQ(join.err, "El archivo fue cortado sin la opcion, verificar CRC !\n");
}

TEST_F(CliTest, SplitOfAMissingFileOrAFolderIsRefused) {
    const CliResult missing = run({"split", "no-existe.bin"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Archivo NO existe!\n");

    std::filesystem::create_directory(work.path() / "carpeta");
    const CliResult folder = run({"split", "carpeta", "-s", "1"});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err, "No es un archivo normal: carpeta\n");
    EXPECT_EQ(listing(), std::set<std::string>{"carpeta"});
}

// Part "datos.1" of base "datos" would be the source itself: the clearing of older parts and
// the writing of new ones must not touch it.
TEST_F(CliTest, SplitWhosePartsWouldOverwriteTheSourceIsRefused) {
    const std::string source = makeFile("datos.1", 5000);
    const std::vector<std::uint8_t> original = readFile(source);
    const CliResult sameName = run({"split", "datos.1", "-n", "datos", "-s", "1K"});
    EXPECT_EQ(sameName.exitCode, 1);
    EXPECT_NE(sameName.err, "");
    EXPECT_EQ(readFile(source), original);
    EXPECT_EQ(listing(), std::set<std::string>{"datos.1"});

    // The same file under another name, through a hard link in another folder.
    std::filesystem::create_directory(work.path() / "otra");
    std::filesystem::create_hard_link(source, work.path() / "otra" / "copia.3");
    const CliResult linked = run({"split", "datos.1", "-d", "otra", "-n", "copia", "-s", "1K"});
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_EQ(readFile(source), original);
    EXPECT_EQ(std::filesystem::file_size(work.path() / "otra" / "copia.3"), 5000u);
}

}  // namespace
}  // namespace zelvo::test
