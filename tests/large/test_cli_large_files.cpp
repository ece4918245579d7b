// zelvo-cli on sets beyond 2 GiB: sparse sources of several GiB (they take no disk space; the
// parts and the rebuilt file do, while the test runs), split, inspected, verified and joined.
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/CliFixture.h"
#include "engine/crc32.h"
#include "engine/part_format.h"
#include "support/SparseFile.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kGiB = std::int64_t{1} << 30;
const std::string kJoined = "Trabajo terminado.\nSe ha recreado el archivo original.\n";
const std::string kTooMany = "Si usamos ese tamaño saldran 1,000 o mas partes....\n\nSolo puedo cortar hasta 999 segmentos.\n";

// The CRC field the split stores for a file: its CRC-32, read in large chunks, made positive.
std::int32_t storedCrcField(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    std::vector<unsigned char> buffer(8u << 20);
    std::uint32_t crc = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
        crc = crc32Update(crc, buffer.data(), static_cast<std::size_t>(got));
    ::close(fd);
    return CrcFieldValue(crc);
}

// The crc line's value in `info`: 8 hex digits.
std::string hex(std::int32_t field) {
    char text[16];
    std::snprintf(text, sizeof text, "%08" PRIx32, static_cast<std::uint32_t>(field));
    return text;
}

// The first length bytes of a file (all of it when shorter), without reading the rest.
std::string firstBytes(const std::string& path, std::size_t length) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

class LargeFiles : public CliTest {
protected:
    void TearDown() override { removeOutputs(); }

    // The parts and the rebuilt file hold GiBs of real blocks: give them back at once.
    void removeOutputs() {
        for (const char* folder : {"partes", "salida"}) fs::remove_all(work.path() / folder);
    }
};

TEST_F(LargeFiles, SplitInfoVerifyAndJoinBeyondTwoGigabytes) {
    struct Case {
        const char* why;
        std::int64_t length;
        const char* sizeText;
        std::int64_t partSize;
        bool crc;  // the checksum costs a read of the whole set; one case is enough for it
    };
    const Case cases[] = {
        {"5 GiB for FAT32: parts of 4 GiB - 1", 5 * kGiB, "4294967295", 4 * kGiB - 1, false},
        {"3 GiB in 1 GiB parts, with CRC", 3 * kGiB, "1G", kGiB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string source = work.file("imagen.iso");
        MakeMarkedSparseFile(source, c.length, BoundaryOffsets(c.length, c.partSize));
        fs::create_directory(work.path() / "partes");
        fs::create_directory(work.path() / "salida");
        const int parts = static_cast<int>((c.length + c.partSize - 1) / c.partSize);

        std::vector<std::string> split = {"split", "imagen.iso", "-s", c.sizeText, "-d", "partes"};
        split.push_back(c.crc ? "--crc" : "--no-crc");
        const CliResult cut = run(split);
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        EXPECT_EQ(cut.out, "Archivo cortado en " + std::to_string(parts) + " Partes.\n");

        // The size fields hold the whole decimal lengths, beyond what 32 bits can.
        const std::int32_t crcField = c.crc ? storedCrcField(source) : kNoCrcField;
        const std::string expectedHeader = BuildPartHeader(crcField, "imagen.iso", c.length, c.partSize);
        EXPECT_NE(expectedHeader.find("?????" + std::to_string(c.length) + "?????" + std::to_string(c.partSize) + "?????"),
                  std::string::npos);
        const std::string part0 = work.file("partes/imagen.iso.0");
        EXPECT_EQ(firstBytes(part0, expectedHeader.size()), expectedHeader);
        const auto header = static_cast<std::int64_t>(expectedHeader.size());
        EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(part0)), header + c.partSize);
        for (int k = 1; k < parts; ++k) {
            const std::int64_t expected = k < parts - 1 ? c.partSize : c.length - c.partSize * (parts - 1);
            EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(work.file("partes/imagen.iso." + std::to_string(k)))),
                      expected) << k;
        }

        const CliResult info = run({"info", "partes/imagen.iso.0"});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        EXPECT_EQ(info.out, "name: imagen.iso\n"
                            "size: " + std::to_string(c.length) + "\n"
                            "part-size: " + std::to_string(c.partSize) + "\n"
                            "crc: " + (c.crc ? hex(crcField) : "none") + "\n"
                            "header-length: " + std::to_string(header) + "\n"
                            "parts-found: " + std::to_string(parts) + "\n"
                            "parts-expected: " + std::to_string(parts) + "\n"
                            "status: complete\n"
                            "message: completo\n");

        const CliResult verify = run({"verify", "partes/imagen.iso.0"});
        EXPECT_EQ(verify.exitCode, 0) << verify.err;
        EXPECT_EQ(verify.out, "OK\n");

        std::vector<std::string> join = {"join", "partes/imagen.iso.0", "-d", "salida"};
        if (c.crc) join.push_back("--check-crc");
        const CliResult joined = run(join);
        ASSERT_EQ(joined.exitCode, 0) << joined.err;
        EXPECT_EQ(joined.out, kJoined);
        EXPECT_EQ(joined.err, "");
        // The parts go first, so that their pages do not push the rebuilt file's out of memory.
        fs::remove_all(work.path() / "partes");
        EXPECT_EQ(FirstDifference(source, work.file("salida/imagen.iso")), -1);
        removeOutputs();
    }
}

TEST_F(LargeFiles, ThousandPartsAreRefusedAtEverySizeBeforeAnythingIsWritten) {
    const std::string source = work.file("disco.img");
    MakeMarkedSparseFile(source, 5 * kGiB, {0});
    writeFile(work.file("disco.img.0"), {4, 2});  // an older part 0 the clearing would delete
    // 5 GiB / 5,368,709 is just over 1000; 5 GiB / 5 MiB is 1024.
    for (const char* size : {"5368709", "5M", "1"}) {
        const CliResult result = run({"split", "disco.img", "-s", size});
        EXPECT_EQ(result.exitCode, 1) << size;
        EXPECT_EQ(result.out, "") << size;
        EXPECT_EQ(result.err, cliError("disco.img", kTooMany + "El tamaño más pequeño que se acepta es 5,368,710 bytes "
                                                               "(-s 5368710).\n")) << size;
        EXPECT_EQ(listing(), (std::set<std::string>{"disco.img", "disco.img.0"})) << size;
        EXPECT_EQ(readFile(work.file("disco.img.0")), (std::vector<std::uint8_t>{4, 2})) << size;
    }
}

TEST_F(LargeFiles, PartSizesBeyond32BitsReachTheEngine) {
    // A small file: the engine's own refusal shows the size was taken, up to 2^63 - 1 bytes.
    makeFile("corto.bin", 5000);
    for (const char* size : {"2147483648", "2G", "2.2GB", "4294967295", "9223372036GB"}) {
        const CliResult result = run({"split", "corto.bin", "-s", size});
        EXPECT_EQ(result.exitCode, 1) << size;
        EXPECT_EQ(result.err, cliError("corto.bin", "Ese archivo es mas pequeño que el tamaño del corte\n")) << size;
        EXPECT_EQ(listing(), std::set<std::string>{"corto.bin"}) << size;
    }
}

TEST_F(LargeFiles, InfoShowsSizesOfAnyLength) {
    // A hand-made part 0 of a set of 2^63 - 1 bytes in parts of 2^62: two parts expected.
    const std::string header = BuildPartHeader(kNoCrcField, "enorme.bin", 9223372036854775807, 4611686018427387904);
    writeFile(work.file("enorme.bin.0"), std::vector<std::uint8_t>(header.begin(), header.end()));
    const CliResult info = run({"info", "enorme.bin.0"});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.err, "");
    EXPECT_EQ(info.out, "name: enorme.bin\n"
                        "size: 9223372036854775807\n"
                        "part-size: 4611686018427387904\n"
                        "crc: none\n"
                        "header-length: " + std::to_string(header.size()) + "\n"
                        "parts-found: 1\n"
                        "parts-expected: 2\n"
                        "status: missing-part\n"
                        "message: Lo siento, NO puedo hallar el archivo [./enorme.bin.1] La operacion se cancelara ......\n");
}

// The FAT32 recipe exactly as README.md gives it, on the line that names FAT32, run on a sparse
// file just over 4 GiB: every file of the set, part 0 and its header included, fits FAT32's
// limit of 4 GiB - 1 bytes, and part 0 reaches it.
TEST_F(LargeFiles, ReadmesFat32RecipeGivesFilesFat32Holds) {
    std::ifstream readme(ZELVO_SOURCE_DIR "/README.md");
    std::string recipe;
    for (std::string line; std::getline(readme, line);) {
        const auto start = line.find("`zelvo-cli split ");
        if (line.find("FAT32") == std::string::npos || start == std::string::npos) continue;
        recipe = line.substr(start + 1, line.find('`', start + 1) - start - 1);
    }
    ASSERT_FALSE(recipe.empty()) << "README.md has no line naming FAT32 with a zelvo-cli split command";
    std::vector<std::string> arguments;
    std::istringstream words(recipe.substr(std::string("zelvo-cli ").size()));
    for (std::string word; words >> word;) arguments.push_back(word == "ARCHIVO" ? "grande.iso" : word);

    constexpr std::int64_t kFat32Largest = 4 * kGiB - 1;
    const std::int64_t length = kFat32Largest + 1000;
    MakeMarkedSparseFile(work.file("grande.iso"), length, {0, length - 1});
    const CliResult split = run(arguments);
    ASSERT_EQ(split.exitCode, 0) << recipe << ": " << split.err;
    for (const char* part : {"grande.iso.0", "grande.iso.1"})
        EXPECT_LE(static_cast<std::int64_t>(fs::file_size(work.file(part))), kFat32Largest) << part;
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(work.file("grande.iso.0"))), kFat32Largest);
    EXPECT_FALSE(fs::exists(work.file("grande.iso.2")));
    fs::remove(work.file("grande.iso.0"));
    fs::remove(work.file("grande.iso.1"));
}

}  // namespace
}  // namespace zelvo::test
