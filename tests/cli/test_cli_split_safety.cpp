// What a split through zelvo-cli promises about files it was not asked to touch: other files
// beside the parts, a second split of the same set, a source that changes while it is cut, the
// parts' permissions, checksums the header cannot record, names the file system cannot hold.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "cli/CliFixture.h"
#include "engine/crc32.h"
#include "engine/part_format.h"
#include "support/ForcedCrc.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string splitReport(int parts) { return "Archivo cortado en " + std::to_string(parts) + " Partes.\n"; }

std::string busyText(const std::string& part0) {
    return "Otro corte está escribiendo ahora las partes [" + part0 +
           "].\n\nEspere a que termine o elija otro nombre o carpeta de destino.\n";
}

std::string inTheWayText(const std::string& path) {
    return "Ya existe [" + path + "] y no es parte de un juego de cortes anterior: no lo borro.\n\n"
           "Elija otro nombre o carpeta de destino.\n";
}

// Continues crc over the bytes of path from offset on, read in large blocks (large sets are
// compared by their CRC-32, which is far quicker to take than whole copies in memory).
std::uint32_t crcOfFile(std::uint32_t crc, const std::string& path, std::int64_t offset = 0) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::vector<char> block(1 << 20);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        crc = crc32Update(crc, block.data(), static_cast<std::size_t>(in.gcount()));
    return crc;
}

// The CRC-32 of part 0's data after its header followed by parts 1 .. count-1, read without the
// join; 0 without a readable header.
std::uint32_t crcOfSet(const std::string& base, int count) {
    const std::optional<PartHeader> header = ReadPartHeader(base + ".0");
    if (!header) return 0;
    std::uint32_t crc = crcOfFile(0, base + ".0", header->headerLength);
    for (int k = 1; k < count; ++k) crc = crcOfFile(crc, base + "." + std::to_string(k));
    return crc;
}

// Waits (at most a minute) until path holds bytes.
void waitForBytes(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code missing;
    while ((fs::file_size(path, missing) == 0 || missing) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Whether the unprivileged user 65534 can read the first byte of path (root reads everything,
// so only another user shows what the permission bits expose).
bool otherUserCanRead(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", "head",
              "-c", "1", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SplitSafety : public CliTest {};

// Numbered files beside the source that are no older set of that base are neither deleted nor
// written over: the split refuses before it touches anything, naming the first of them.
TEST_F(SplitSafety, NumberedFilesThatAreNoOlderSetStopTheSplit) {
    struct Case {
        std::string source;
        std::vector<std::string> others;
        std::string named;
    };
    const std::vector<Case> cases{
        {"small.bin", {"small.bin.3"}, "small.bin.3"},
        {"app.log", {"app.log.1", "app.log.2"}, "app.log.1"},
        {"notas.txt", {"notas.txt.0"}, "notas.txt.0"},  // a part 0 without a readable header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        makeFile(c.source, 5000);
        for (const std::string& other : c.others) writeFile(work.file(other), {'o', 't', 'r', 'o'});
        const std::set<std::string> before = listing();
        const CliResult split = run({"split", c.source, "-s", "1K"});
        EXPECT_EQ(split.exitCode, 1);
        EXPECT_EQ(split.out, "");
        EXPECT_EQ(split.err, cliError(c.source, inTheWayText(work.file(c.named))));
        EXPECT_EQ(listing(), before);
        for (const std::string& other : c.others) EXPECT_EQ(readFile(work.file(other)), (Bytes{'o', 't', 'r', 'o'}));
    }
}

// While one split writes a set, a second split of that set is refused with a clear text, and a
// split of another base into the same folder goes ahead.
TEST_F(SplitSafety, SecondSplitOfASetBeingWrittenIsRefused) {
    const std::string source = work.file("grande.bin");
    writeFile(source, {});
    fs::resize_file(source, 256u * 1024 * 1024);
    makeFile("otro.bin", 5000);
    TempDir secondLogs;
    const CliProcess first = startCli({"split", "grande.bin", "-s", "1M"}, logs.path().string(), work.path().string());
    waitForBytes(work.file("grande.bin.0"));
    kill(first.pid, SIGSTOP);
    const CliResult second = runCli({"split", "grande.bin", "-s", "2M"}, secondLogs.path().string(),
                                    work.path().string());
    const CliResult other = runCli({"split", "otro.bin", "-s", "1K"}, secondLogs.path().string(),
                                   work.path().string());
    kill(first.pid, SIGCONT);
    const CliResult firstResult = finishCli(first);

    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, cliError("grande.bin", busyText(work.file("grande.bin.0"))));
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(other.out, splitReport(5));
    ASSERT_EQ(firstResult.exitCode, 0) << firstResult.err;
    EXPECT_EQ(firstResult.out, splitReport(256));
    // The first split's set, whole: its header, and every part 1 MiB long (the second's would
    // be 2 MiB).
    const std::optional<PartHeader> header = ReadPartHeader(work.file("grande.bin.0"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->partSize, 1024 * 1024);
    EXPECT_EQ(fs::file_size(work.file("grande.bin.0")), std::uintmax_t(header->headerLength) + 1024 * 1024);
    for (int k = 1; k < 256; ++k)
        EXPECT_EQ(fs::file_size(work.file("grande.bin." + std::to_string(k))), 1024u * 1024) << k;
    EXPECT_FALSE(fs::exists(work.file("grande.bin.256")));
}

// Two splits of different files into one set, with different part sizes, started together:
// the set on disk is always one of the two whole, with no part of the other beside it, and a
// split that did not write it says so.
TEST_F(SplitSafety, TwoSplitsStartedTogetherNeverMixTheirParts) {
    struct Split {
        std::string source;
        std::string size;
        std::int64_t partSize;
        int parts;
        std::uint32_t crc;
    };
    const std::size_t length = 24u * 1024 * 1024;
    Split splits[] = {{makeFile("primero.bin", length, 1), "64K", 64 * 1024, 384, 0},
                      {makeFile("segundo.bin", length, 2), "96K", 96 * 1024, 256, 0}};
    for (Split& split : splits) split.crc = crcOfFile(0, split.source);
    const std::string base = work.file("juego");
    TempDir secondLogs;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const CliProcess started[] = {
            startCli({"split", splits[0].source, "-n", "juego", "-s", splits[0].size}, logs.path().string(),
                     work.path().string()),
            startCli({"split", splits[1].source, "-n", "juego", "-s", splits[1].size}, secondLogs.path().string(),
                     work.path().string())};
        const CliResult results[] = {finishCli(started[0]), finishCli(started[1])};
        int written = 0;
        for (int i = 0; i < 2; ++i) {
            if (results[i].exitCode == 0) {
                EXPECT_EQ(results[i].out, splitReport(splits[i].parts));
                ++written;
            } else {
                EXPECT_EQ(results[i].exitCode, 1);
                EXPECT_EQ(results[i].err, cliError(splits[i].source, busyText(base + ".0")));
            }
        }
        EXPECT_GE(written, 1);
        const std::optional<PartHeader> header = ReadPartHeader(base + ".0");
        ASSERT_TRUE(header);
        const Split& onDisk = header->partSize == splits[0].partSize ? splits[0] : splits[1];
        EXPECT_EQ(crcOfSet(base, onDisk.parts), onDisk.crc);
        EXPECT_FALSE(fs::exists(base + "." + std::to_string(onDisk.parts)));
        if (written == 1) {
            EXPECT_EQ(results[&onDisk - splits].exitCode, 0);
        }
    }
}

// A line appended to the source while it is cut is in no part: --delete-source keeps the source
// and says why.
TEST_F(SplitSafety, SourceChangedDuringTheSplitIsNotDeleted) {
    const std::string source = work.file("grande.bin");
    writeFile(source, {});
    fs::resize_file(source, 256u * 1024 * 1024);
    const CliProcess split = startCli({"split", "grande.bin", "-s", "1M", "--delete-source"}, logs.path().string(),
                                      work.path().string());
    waitForBytes(work.file("grande.bin.0"));
    kill(split.pid, SIGSTOP);
    {
        const int fd = open(source.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "linea nueva\n", 12), 12);
        close(fd);
    }
    kill(split.pid, SIGCONT);
    const CliResult result = finishCli(split);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, splitReport(256));
    EXPECT_EQ(result.err, cliError("grande.bin", "El archivo original [grande.bin] cambió durante el corte; no se "
                                                 "borra, porque las partes no tienen esos cambios.\n"));
    EXPECT_EQ(fs::file_size(source), 256u * 1024 * 1024 + 12);
}

// The parts are no more readable than the source: another user cannot read the parts of a
// 0600 source, and can read those of a 0644 one.
TEST_F(SplitSafety, PartsAreNoMoreReadableThanTheSource) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    fs::permissions(work.path(), fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                                     fs::perms::group_exec, fs::perm_options::add);
    struct Case {
        mode_t sourceMode;
        bool readable;
    };
    for (const Case c : {Case{0600, false}, Case{0644, true}, Case{0640, false}}) {
        SCOPED_TRACE(c.sourceMode);
        const std::string source = makeFile("datos.bin", 5000);
        ASSERT_EQ(chmod(source.c_str(), c.sourceMode), 0);
        ASSERT_EQ(run({"split", "datos.bin", "-s", "2K"}).exitCode, 0);
        for (const char* part : {"datos.bin.0", "datos.bin.2"})
            EXPECT_EQ(otherUserCanRead(work.file(part)), c.readable) << part;
    }
}

// A CRC-32 whose field every reader takes as "no CRC" is written as the format requires, and
// the split warns on standard error.
TEST_F(SplitSafety, ChecksumTheHeaderCannotRecordIsWarnedAbout) {
    struct Case {
        std::uint32_t crc;
        bool warned;
    };
    const std::string warning = "Aviso: el CRC-32 de este archivo no se puede guardar en la parte 0 (el formato lo "
                                "leería como \"sin CRC\"), así que al pegar no se podrá verificar.\n";
    for (const Case c : {Case{0x80000000u, true}, Case{0x000002BBu, true}, Case{0x12345678u, false}}) {
        SCOPED_TRACE(c.crc);
        writeFile(work.file("datos.bin"), bytesWithCrc(5000, c.crc));
        const CliResult split = run({"split", "datos.bin", "-s", "2K", "--crc"});
        EXPECT_EQ(split.exitCode, 0);
        EXPECT_EQ(split.out, splitReport(3));
        EXPECT_EQ(split.err, c.warned ? cliError("datos.bin", warning) : "");
        const std::optional<PartHeader> header = ReadPartHeader(work.file("datos.bin.0"));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->crcField, CrcFieldValue(c.crc));
    }
}

// "\" is a plain character of a Linux file name: the header keeps the whole name with "_" for
// it, so the join writes beside, never into, a folder whose name ends in "\".
TEST_F(SplitSafety, BackslashInTheSourceNameIsStoredAsAnUnderscore) {
    const std::string source = makeFile("my\\file.txt", 5000);
    const std::string out = work.folder("salida");
    fs::create_directory(work.path() / "salida" / "my\\");
    ASSERT_EQ(run({"split", "my\\file.txt", "-n", "partes", "-s", "2K"}).exitCode, 0);
    const std::optional<PartHeader> header = ReadPartHeader(work.file("partes.0"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, "my_file.txt");

    const CliResult join = run({"join", "partes.0", "-d", "salida"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(readFile(out + "/my_file.txt"), readFile(source));
    EXPECT_TRUE(fs::is_empty(work.path() / "salida" / "my\\"));
}

// A base name that leaves no room for the longest part number is refused before any part is
// written; one that just fits is cut whole.
TEST_F(SplitSafety, PartNamesTooLongForTheFileSystemAreRefusedBeforeWriting) {
    const long longest = pathconf(work.path().c_str(), _PC_NAME_MAX);
    if (longest < 16) GTEST_SKIP() << "no name limit to test";
    makeFile("datos.bin", 15000);  // 150 parts of 100 bytes: the last is base.149
    const std::string tooLong(static_cast<std::size_t>(longest) - 3, 'n');
    const CliResult refused = run({"split", "datos.bin", "-n", tooLong, "-s", "100"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, cliError("datos.bin", "El nombre de las partes es demasiado largo: [" + tooLong + ".149] tiene " +
                                                     std::to_string(longest + 1) +
                                                     " bytes y la carpeta de destino admite hasta " +
                                                     std::to_string(longest) + ".\n\nElija un nombre más corto.\n"));
    EXPECT_EQ(listing(), std::set<std::string>{"datos.bin"});

    const std::string fits(static_cast<std::size_t>(longest) - 4, 'n');
    const CliResult split = run({"split", "datos.bin", "-n", fits, "-s", "100"});
    EXPECT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, splitReport(150));
}

}  // namespace
}  // namespace zelvo::test
