// Ctrl-C during a long split or join: the engine stops after its current chunk, zelvo-cli
// prints the cancel text and exits with 130.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "cli/CliFixture.h"

namespace zelvo::test {
namespace {

// At 256 MiB, a 1M split writes parts .0 through .255, so part .255 existing means the split had
// finished. A 16M split writes parts .0 through .15.
constexpr std::uintmax_t kLargeSize = 256u * 1024 * 1024;
const std::string kCancelled = "Operación cancelada por el usuario....\n";

class Interrupt : public CliTest {
protected:
    // ftruncate extends the empty file without writing any data, so even this large source is made
    // quickly and is mostly a hole.
    void makeSparseFile(const std::string& path) {
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kLargeSize)), 0);
        ASSERT_EQ(close(fd), 0);
    }

    // Starts zelvo-cli, waits until watched holds its first bytes, then sends SIGINT. The
    // program is stopped around the signal so that the test can tell whether it was still busy.
    CliResult interruptOnceWriting(const std::vector<std::string>& arguments, const std::string& watched,
                                   const std::function<bool()>& stillBusy) {
        const CliProcess process = startCli(arguments, logs.path().string(), work.path().string());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::error_code ignored;
        // When the file is missing, file_size sets ignored, so the loop keeps waiting. Once the
        // 60-second deadline passes, it signals anyway.
        while (std::filesystem::file_size(watched, ignored) == 0 || ignored) {
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Stopping the process first lets stillBusy observe the exact state at the moment SIGINT
        // is queued. The signal stays pending until SIGCONT resumes the program.
        kill(process.pid, SIGSTOP);
        busyWhenInterrupted = stillBusy();
        kill(process.pid, SIGINT);
        kill(process.pid, SIGCONT);
        return finishCli(process);
    }

    // Tests assert this before anything else, so a run that finished before the signal cannot pass
    // as an interrupted one.
    bool busyWhenInterrupted = false;
};

TEST_F(Interrupt, CtrlCDuringALargeSplit) {
    const std::string source = work.file("grande.bin");
    makeSparseFile(source);
    const CliResult result =
        interruptOnceWriting({"split", "grande.bin", "-s", "1M"}, work.file("grande.bin.0"),
                             [&] { return !std::filesystem::exists(work.file("grande.bin.255")); });
    ASSERT_TRUE(busyWhenInterrupted);
    // 130 is 128 plus SIGINT's number 2.
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kCancelled);
    // Cancelling a split must leave the source at its full size.
    EXPECT_EQ(std::filesystem::file_size(source), kLargeSize);
    EXPECT_FALSE(std::filesystem::exists(work.file("grande.bin.255")));
}

TEST_F(Interrupt, CtrlCDuringALargeJoin) {
    const std::string source = work.file("grande.bin");
    makeSparseFile(source);
    // --delete-source removes grande.bin, so the join below rebuilds it from scratch and its size
    // grows from zero.
    ASSERT_EQ(run({"split", "grande.bin", "-s", "16M", "--delete-source"}).exitCode, 0);
    const CliResult result = interruptOnceWriting({"join", "grande.bin.0"}, source, [&] {
        return std::filesystem::file_size(source) < kLargeSize;
    });
    ASSERT_TRUE(busyWhenInterrupted);
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kCancelled);
    // The rebuilt file stays short, and the parts, checked through the last one, are kept.
    EXPECT_LT(std::filesystem::file_size(source), kLargeSize);
    EXPECT_TRUE(std::filesystem::exists(work.file("grande.bin.15")));
}

}  // namespace
}  // namespace zelvo::test
