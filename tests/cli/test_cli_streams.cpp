// zelvo-cli on real pipes: `split -` writes the set a file of the same bytes gives (or the same
// refusal) and leaves nothing when it is stopped; `join -c` writes the original bytes into a pipe,
// says a damaged set after them, ends quietly when its reader leaves and refuses a terminal.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#include "cli/CliFixture.h"
#include "support/PipeFeeder.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The name every message gives the input when it is a stream; the pipe test replaces the file's
// path in the file run's messages with it.
const std::string kStandardInput = "entrada estándar";
// The whole of standard error expected after a signal stops a stream split, with cliError wrapping
// the text under the input's name.
const std::string kCancelled = cliError(kStandardInput, "Operación cancelada por el usuario....\n");
// The whole of standard error expected when a joined set fails its CRC check; it is reported under
// part 0 of the set that makeSet leaves.
const std::string kCrcMismatch =
    cliError("original.bin.0", "El CRC del archivo origen con el creado, NO coinciden!\n\nAlguna de las partes debe "
                               "estar dañada o faltan partes..\n");

// text with every from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The next search starts past the inserted text (at + to.size()), so a replacement that
    // contains from is not searched again. For example, "a" to "aa" in "xa" gives "xaa" and stops.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every entry of a folder with its bytes.
std::map<std::string, Bytes> contents(const std::string& folder) {
    std::map<std::string, Bytes> files;
    // The folder is not walked recursively. Keys are bare file names, so two folders in different
    // places compare equal when they hold the same names with the same bytes.
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = readFile(entry.path().string());
    return files;
}

// Reads a pipe to its end on another thread.
class PipeReader {
public:
    PipeReader() {
        int ends[2];
        // O_CLOEXEC keeps both ends from passing through exec as they are. Any process still
        // holding a copy of the write end would keep the reader from ever seeing end of file.
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        // The pipe is drained while the program runs, so a program writing more than the pipe's
        // buffer is never left blocked while the test waits for it to exit.
        reader_ = std::thread([this] {
            unsigned char buffer[65536];
            // read returns 0 only once every copy of the write end is closed: the test's copy and
            // the program's copy.
            for (ssize_t got; (got = ::read(readEnd_, buffer, sizeof buffer)) > 0;)
                received_.insert(received_.end(), buffer, buffer + got);
        });
    }
    // The write end is closed before the join; otherwise the thread's read could wait forever and
    // the join would never return.
    ~PipeReader() {
        closeWriteEnd();
        if (reader_.joinable()) reader_.join();
        ::close(readEnd_);
    }
    int writeEnd() const { return writeEnd_; }
    // What came through, once the writer (the test's end and the program's) has closed.
    const Bytes& received() {
        // Closing the test's end first lets read reach end of file. The program's copy must
        // already be gone, which is why callers finish the program before calling this.
        closeWriteEnd();
        if (reader_.joinable()) reader_.join();
        return received_;
    }

private:
    // The end is set to -1 after closing, so received() and the destructor can both call this and
    // it closes only once.
    void closeWriteEnd() {
        if (writeEnd_ >= 0) ::close(writeEnd_);
        writeEnd_ = -1;
    }
    int readEnd_ = -1;
    int writeEnd_ = -1;
    Bytes received_;
    std::thread reader_;
};

class Streams : public CliTest {
protected:
    // zelvo-cli with bytes fed into its standard input through a pipe.
    CliResult runFed(const std::vector<std::string>& arguments, const Bytes& bytes) {
        // The descriptor pair gives standard input, then standard output, as runIntoPipe's use
        // shows. -1 leaves that stream as startCli would otherwise set it.
        PipeFeeder feeder(bytes);
        return finishCli(startCli(arguments, logs.path().string(), work.path().string(), {feeder.readEnd(), -1}));
    }
    // zelvo-cli with its standard output into a pipe the test reads.
    CliResult runIntoPipe(const std::vector<std::string>& arguments, Bytes& received) {
        PipeReader reader;
        const CliProcess process = startCli(arguments, logs.path().string(), work.path().string(), {-1, reader.writeEnd()});
        // The program is finished before received() is called, so its copy of the write end is
        // closed and the reader thread can reach end of file.
        const CliResult result = finishCli(process);
        received = reader.received();
        return result;
    }
    // A set of bytes cut into parts of partSize in the working folder: original.bin.0 ...
    Bytes makeSet(std::size_t length, std::int64_t partSize) {
        // Seed 5 makes the set the same on every run. The original stays in the working folder
        // next to its parts.
        const Bytes bytes = randomBytes(length, 5);
        writeFile(work.file("original.bin"), bytes);
        // EXPECT rather than ASSERT, because the helper returns a value. A failed split is
        // reported, but the test goes on.
        EXPECT_EQ(run({"split", "original.bin", "-s", std::to_string(partSize)}).exitCode, 0);
        return bytes;
    }
};

TEST_F(Streams, SplitOfAPipeWritesTheSetOfAFileOfTheSameBytes) {
    // The lengths sit around the 1000-byte part size: empty input, one byte, exactly one and
    // exactly three part sizes, and one byte over each of those.
    const std::vector<std::size_t> lengths{0, 1, 1000, 1001, 3000, 3001};
    for (std::size_t length : lengths) {
        // Each length's own value is its seed, so the bytes differ between lengths but repeat
        // between runs.
        const Bytes bytes = randomBytes(length, static_cast<std::uint32_t>(length));
        writeFile(work.folder("fuente") + "/copia.tar", bytes);
        const std::string byFile = work.folder("por-archivo"), byStream = work.folder("por-tuberia");
        // -n gives the stream run the same name as the file, so both runs produce identically
        // named parts that contents() can compare.
        const CliResult fromFile = run({"split", "fuente/copia.tar", "-s", "1000", "-d", byFile});
        const CliResult fromPipe = runFed({"split", "-", "-n", "copia.tar", "-s", "1000", "-d", byStream}, bytes);
        EXPECT_EQ(fromPipe.exitCode, fromFile.exitCode) << length;
        EXPECT_EQ(fromPipe.out, fromFile.out) << length;
        // The same text, about the input instead of the file.
        EXPECT_EQ(fromPipe.err, replaced(fromFile.err, "fuente/copia.tar", kStandardInput)) << length;
        EXPECT_EQ(contents(byStream), contents(byFile)) << length;
        // Removing the three folders makes the next length start empty. Otherwise contents() would
        // also compare the parts left by the previous length.
        for (const char* folder : {"fuente", "por-archivo", "por-tuberia"}) fs::remove_all(work.path() / folder);
    }
}

// --max-size with a stream: part 0's header is reckoned with the longest length the set could
// have, so every file stays within the limit whatever the stream turns out to hold.
TEST_F(Streams, MaxSizeKeepsEveryPartWithinTheLimit) {
    const Bytes bytes = randomBytes(5000, 8);
    // -m limits the size of each file, header included. The stream's length is unknown while part
    // 0 is written.
    const CliResult result = runFed({"split", "-", "-n", "copia.tar", "-m", "1000", "-d", work.folder("partes")}, bytes);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Bytes joined;
    for (const auto& [name, part] : contents(work.file("partes"))) EXPECT_LE(part.size(), 1000u) << name;
    // Joining the parts back into a pipe shows the size limit did not cost any bytes.
    EXPECT_EQ(runIntoPipe({"join", "partes/copia.tar.0", "-c"}, joined).exitCode, 0);
    EXPECT_EQ(joined, bytes);
}

// A named pipe is read as a stream too; its writer comes after the reader, as in a shell.
TEST_F(Streams, SplitOfANamedPipe) {
    const Bytes bytes = randomBytes(2500, 3);
    // Opening a FIFO for writing blocks until someone opens it for reading, so the writer runs on
    // its own thread and waits for the program.
    ASSERT_EQ(::mkfifo(work.file("tuberia").c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(work.file("tuberia").c_str(), O_WRONLY | O_CLOEXEC);
        writeAll(fd, bytes.data(), bytes.size());
        ::close(fd);
    });
    // The path names the FIFO itself, not "-", yet -n is still given, as for any stream.
    const CliResult result = run({"split", "tuberia", "-s", "1000", "-n", "copia.tar", "-d", work.folder("partes")});
    // The join comes after the program has ended. By then the program has read to end of file, so
    // the writer has finished.
    writer.join();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    writeFile(work.file("copia.tar"), bytes);
    // The expected set comes from a regular file with the same bytes and name.
    ASSERT_EQ(run({"split", "copia.tar", "-s", "1000", "-d", work.folder("esperadas")}).exitCode, 0);
    EXPECT_EQ(contents(work.file("partes")), contents(work.file("esperadas")));
}

TEST_F(Streams, UsageErrors) {
    // a.0 is the only file. Every case must leave exactly it, so no refused command may create or
    // delete anything.
    writeFile(work.file("a.0"), randomBytes(10));
    struct Case {
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    const std::vector<Case> cases{
        {{"split", "-"}, "zelvo-cli: para cortar la entrada estándar (\"-\") hace falta -n NOMBRE"},
        {{"split", "-", "-n", "x", "--parts", "3"},
         "zelvo-cli: --parts solo se puede usar con un archivo normal; con entrada estándar use -s"},
        {{"split", "-", "-n", "x", "--delete-source"},
         "zelvo-cli: --delete-source no se puede usar con entrada estándar: no hay archivo que borrar"},
        {{"join", "a.0", "-c", "--delete-parts"},
         "zelvo-cli: --delete-parts no se puede usar con --stdout (-c): no queda ningún archivo reconstruido que "
         "responda de las partes"},
        {{"join", "a.0", "--stdout", "-d", "."},
         "zelvo-cli: --dest no se puede usar con --stdout (-c): los datos van a la salida estándar"},
    };
    for (const Case& c : cases) {
        // Standard input gets 100 bytes even in the join cases, so each split case has a real
        // stream to refuse.
        const CliResult result = runFed(c.arguments, randomBytes(100));
        EXPECT_EQ(result.exitCode, 2) << c.firstLine;
        // Only the first line of standard error is compared.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.firstLine);
        EXPECT_EQ(listing(), (std::set<std::string>{"a.0"})) << c.firstLine;
    }
}

// Stopped while the stream runs (the writer still writing, or stalled with the pipe open): the
// parts already written go, whatever the signal.
TEST_F(Streams, SignalsMidStreamLeaveNothing) {
    // A 1 MiB chunk matches the -s 1M part size.
    const Bytes chunk = randomBytes(1 << 20);
    for (int signalNumber : {SIGINT, SIGTERM}) {
        for (bool stalls : {false, true}) {
            std::atomic<bool> release = false;
            PipeFeeder feeder([&](int fd) {
                // The writing case keeps writing until released. The stalling case stops after
                // three chunks, which the test expects to be enough to reach copia.tar.2. A failed
                // write ends the feeder once the program has closed the pipe.
                for (int written = 0; !release && (!stalls || written < 3); ++written)
                    if (!writeAll(fd, chunk.data(), chunk.size())) return;
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
            const CliProcess process = startCli({"split", "-", "-n", "copia.tar", "-s", "1M"}, logs.path().string(),
                                                work.path().string(), {feeder.readEnd(), -1});
            // The 60-second deadline keeps a program that never reaches part 2 from hanging the
            // test; the ASSERT then fails it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!fs::exists(work.file("copia.tar.2")) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(fs::exists(work.file("copia.tar.2")));
            ::kill(process.pid, signalNumber);
            const CliResult result = finishCli(process);
            // The feeder is released only after the program has ended, so the stalling case really
            // is stalled when the signal arrives.
            release = true;
            const std::string label = std::to_string(signalNumber) + (stalls ? " stalled" : " writing");
            // For example, SIGINT (2) gives 130 and SIGTERM (15) gives 143.
            EXPECT_EQ(result.exitCode, 128 + signalNumber) << label;
            EXPECT_EQ(result.err, kCancelled) << label;
            EXPECT_EQ(result.out, "") << label;
            // Nothing at all is left in the working folder: no part from before the signal.
            EXPECT_TRUE(listing().empty()) << label;
        }
    }
}

TEST_F(Streams, TooManyPartsSayTheSizeThatWouldHaveCutWhatWasRead) {
    // The message is about the 100,000 bytes read before the refusal, not the 250,000 fed. Because
    // the input holds more, the note that a bigger size may be needed applies.
    const CliResult result = runFed({"split", "-", "-n", "copia.tar", "-s", "100"}, randomBytes(250000));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              cliError(kStandardInput, "Si usamos ese tamaño saldran 1,000 o mas partes....\n\n") +
              "Solo puedo cortar hasta 999 segmentos.\n"
              "Para los 100,000 bytes leídos hasta ahí, el tamaño más pequeño que da como mucho 1,000 partes es "
              "101 bytes (-s 101); si la entrada trae más, hará falta uno mayor.\n");
    // A refused stream split writes no part.
    EXPECT_TRUE(listing().empty());
}

TEST_F(Streams, JoinIntoAPipeGivesTheOriginalBytes) {
    // The length is three times the part size plus five.
    const Bytes bytes = makeSet(3 * 1447034 + 5, 1447034);
    Bytes received;
    const CliResult result = runIntoPipe({"join", "original.bin.0", "-c"}, received);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(received, bytes);
    // As a shell runs it.
    const std::string command = "cd '" + work.path().string() + "' && '" + ZELVO_CLI_PATH +
                                "' join original.bin.0 --stdout | cmp - original.bin";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(Streams, ADamagedPartIsSaidAfterTheBytes) {
    const Bytes bytes = makeSet(5000, 2000);
    {
        // Opening for in and out changes the part in place without truncating it. Leaving the
        // scope closes the stream before the join reads the part.
        std::fstream part(work.file("original.bin.1"), std::ios::in | std::ios::out | std::ios::binary);
        part.seekp(7);
        part.put(static_cast<char>(bytes[2007] ^ 0xFF));
    }
    Bytes received;
    const CliResult result = runIntoPipe({"join", "original.bin.0", "-c"}, received);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, kCrcMismatch);
    // Every byte is still written before the CRC error, so the damage is reported after the data.
    EXPECT_EQ(received.size(), bytes.size());
}

TEST_F(Streams, AReaderThatLeavesEndsTheJoinQuietly) {
    // The 16 MiB set is far larger than a pipe's buffer, so the program is still writing when its
    // reader leaves.
    makeSet(16u << 20, 1u << 20);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const CliProcess process =
        startCli({"join", "original.bin.0", "-c"}, logs.path().string(), work.path().string(), {-1, ends[1]});
    ::close(ends[1]);
    char first[10];
    // After ten bytes the read end is closed. With no reader left, the program's next write raises
    // SIGPIPE.
    EXPECT_EQ(::read(ends[0], first, sizeof first), ssize_t(sizeof first));
    ::close(ends[0]);
    const CliResult result = finishCli(process);
    // SIGPIPE is 13 on Linux, so this is 141. The empty standard error shows the program says
    // nothing about it.
    EXPECT_EQ(result.exitCode, 128 + SIGPIPE);
    EXPECT_EQ(result.err, "");
    // As a shell runs it: head's 10 bytes, and the join's status is that of SIGPIPE.
    const std::string command = "cd '" + work.path().string() + "' && '" + ZELVO_CLI_PATH +
                                "' join original.bin.0 -c | head -c 10 | wc -c > count; exit \\${PIPESTATUS[0]}";
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
    const Bytes count = readFile(work.file("count"));
    // head passes exactly ten bytes, and wc -c prints their count.
    EXPECT_EQ(std::string(count.begin(), count.end()), "10\n");
}

TEST_F(Streams, ATerminalIsNoPlaceForTheBytes) {
    makeSet(5000, 2000);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) GTEST_SKIP() << "no pseudo-terminal here";
    // The program's standard output is the terminal's slave side. Anything written there can be
    // read back from terminal.
    const int screen = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(screen, 0);
    const CliResult result =
        finishCli(startCli({"join", "original.bin.0", "-c"}, logs.path().string(), work.path().string(), {-1, screen}));
    ::close(screen);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              cliError("original.bin.0", "La salida estándar es una terminal: no escribo en ella los datos del "
                                         "archivo.\nLlévela a un archivo o a otro programa: zelvo-cli join PARTE.0 -c "
                                         "| ...\n"));
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    char shown[16];
    EXPECT_LE(::read(terminal, shown, sizeof shown), 0);
    ::close(terminal);
}

// On a terminal, a stream's progress line shows the bytes read: there is no total for a percentage.
TEST_F(Streams, ProgressOfAStreamCountsBytes) {
    // 25165824 bytes is 24 MiB of zeros. Under sh, the program's standard input is the pipe from
    // head, while its output and error are the pseudo-terminal.
    const std::string command = "head -c 25165824 /dev/zero | '" + std::string(ZELVO_CLI_PATH) +
                                "' split - -n ceros -s 4M";
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (::chdir(work.path().c_str()) != 0) _exit(127);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    std::string screen;
    char buffer[4096];
    // Reading goes on until the terminal reports end, which comes as EIO or 0 once no process
    // holds the slave. Interrupted reads are retried.
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);)
        if (got > 0) screen.append(buffer, static_cast<std::size_t>(got));
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << screen;
    EXPECT_NE(screen.find(" MiB leídos"), std::string::npos) << screen;
    EXPECT_EQ(screen.find('%'), std::string::npos) << screen;
    // 24 MiB in 4M parts is 6 parts. The terminal turns the report's newline into "\r\n".
    EXPECT_TRUE(screen.ends_with(" \rArchivo cortado en 6 Partes.\r\n")) << screen;
}

// A block device is split by its size and rebuilt byte for byte.
TEST_F(Streams, ALoopDeviceIsSplitAndRebuilt) {
    if (::geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
    const Bytes image = randomBytes(24u << 20, 11);
    writeFile(work.file("disco.img"), image);
    // losetup prints the device it attached, one line with a newline.
    std::FILE* attach = ::popen(("losetup --find --show '" + work.file("disco.img") + "' 2>/dev/null").c_str(), "r");
    char device[64] = "";
    const bool attached = attach && std::fgets(device, sizeof device, attach) && ::pclose(attach) == 0;
    if (!attached) GTEST_SKIP() << "no loop device could be attached here";
    // Only the device path is kept, without the trailing newline.
    const std::string path = std::string(device).substr(0, std::string(device).find('\n'));
    // The device is split by its size: 24 MiB at 5M gives 5 parts, the last 4 MiB.
    const CliResult split = run({"split", path, "-s", "5M", "-d", work.folder("partes")});
    // The parts are named after the device's last path component, followed by .0 and so on.
    const std::string name = path.substr(path.rfind('/') + 1);
    const CliResult join = run({"join", "partes/" + name + ".0", "-d", work.folder("salida")});
    // The device is detached before any result is checked.
    EXPECT_EQ(std::system(("losetup -d " + path).c_str()), 0);
    EXPECT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, "Archivo cortado en 5 Partes.\n");
    EXPECT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(readFile(work.file("salida/" + name)), image);
}

}  // namespace
}  // namespace zelvo::test
