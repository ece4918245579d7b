// What happens while a long split or join copies: Ctrl-C stops it after the current chunk
// (exit 130), and a part that vanishes before its turn cannot be waited for without a terminal.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "cli/CliFixture.h"

namespace zelvo::test {
namespace {

constexpr std::uintmax_t kLargeSize = 256u * 1024 * 1024;
const std::string kCancelled = "Operación cancelada por el usuario....\n";

class DuringCopy : public CliTest {
protected:
    void makeSparseFile(const std::string& path) {
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kLargeSize)), 0);
        ASSERT_EQ(close(fd), 0);
    }

    // Starts zelvo-cli, waits until the file watchedOf names holds its first bytes, then stops the
    // program, notes whether it is still busy, runs meanwhile (if given) and sends signalNumber.
    // The program is stopped around all this so that the test knows where it was.
    CliResult signalOnceWriting(const std::vector<std::string>& arguments,
                                const std::function<std::string(pid_t)>& watchedOf,
                                const std::function<bool()>& stillBusy, int signalNumber = SIGINT,
                                const std::function<void()>& meanwhile = {}) {
        const CliProcess process = startCli(arguments, logs.path().string(), work.path().string());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::error_code ignored;
        while ((watched = watchedOf(process.pid)).empty() || std::filesystem::file_size(watched, ignored) == 0 ||
               ignored) {
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        kill(process.pid, SIGSTOP);
        busyWhenSignalled = stillBusy();
        if (meanwhile) meanwhile();
        if (signalNumber != 0) kill(process.pid, signalNumber);
        kill(process.pid, SIGCONT);
        return finishCli(process);
    }

    // The rebuilt file of a join, while it is being written.
    std::function<std::string(pid_t)> joinOutput() {
        return [this](pid_t pid) { return rebuiltWhileJoining(pid, work.path().string()); };
    }
    std::uintmax_t writtenSoFar() const {
        std::error_code ignored;
        return std::filesystem::file_size(watched, ignored);
    }

    bool busyWhenSignalled = false;
    std::string watched;
};

TEST_F(DuringCopy, CtrlCDuringALargeSplit) {
    const std::string source = work.file("grande.bin");
    makeSparseFile(source);
    const CliResult result =
        signalOnceWriting({"split", "grande.bin", "-s", "1M"}, [&](pid_t) { return work.file("grande.bin.0"); },
                             [&] { return !std::filesystem::exists(work.file("grande.bin.255")); });
    ASSERT_TRUE(busyWhenSignalled);
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, cliError("grande.bin", kCancelled));
    EXPECT_EQ(std::filesystem::file_size(source), kLargeSize);
    EXPECT_FALSE(std::filesystem::exists(work.file("grande.bin.255")));
}

TEST_F(DuringCopy, CtrlCDuringALargeJoin) {
    const std::string source = work.file("grande.bin");
    makeSparseFile(source);
    ASSERT_EQ(run({"split", "grande.bin", "-s", "16M", "--delete-source"}).exitCode, 0);
    const CliResult result =
        signalOnceWriting({"join", "grande.bin.0"}, joinOutput(), [&] { return writtenSoFar() < kLargeSize; });
    ASSERT_TRUE(busyWhenSignalled);
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, cliError("grande.bin.0", kCancelled));
    // Nothing half-written is left, under the original's name or any other.
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work.path()), std::filesystem::directory_iterator()), 16);
}

// Without a terminal nobody can put a medium back: the join fails at once, naming the part,
// without a prompt, and leaves nothing behind.
TEST_F(DuringCopy, VanishedPartWithoutATerminalFailsAtOnceNamingIt) {
    const std::string source = work.file("grande.bin");
    makeSparseFile(source);
    ASSERT_EQ(run({"split", "grande.bin", "-s", "16M", "--delete-source"}).exitCode, 0);
    const std::string lastPart = work.file("grande.bin.15");
    const CliResult result = signalOnceWriting(
        {"join", "grande.bin.0"}, joinOutput(), [&] { return writtenSoFar() < kLargeSize - 16 * 1024 * 1024; }, 0,
        [&] { std::filesystem::remove(lastPart); });
    ASSERT_TRUE(busyWhenSignalled);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, cliError("grande.bin.0", "Lo siento, NO puedo hallar el archivo [" + work.path().string() +
                                                       "/./grande.bin.15] \nLa operacion se cancelara ......\n"));
    std::set<std::string> parts;
    for (int k = 0; k < 15; ++k) parts.insert("grande.bin." + std::to_string(k));
    EXPECT_EQ(listing(), parts);
}

}  // namespace
}  // namespace zelvo::test
