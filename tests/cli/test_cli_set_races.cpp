// A second process at work beside a split or a join, and files planted by another user: a join
// paused while it copies, the world changed, the join resumed. Nothing outside the named folder
// is written, unrelated files survive, and a join never reports success for a set that changed
// under it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/CliFixture.h"
#include "engine/part_format.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPartSize = 4 * 1024 * 1024;

class SetRaces : public CliTest {
protected:
    // Starts zelvo-cli and stops it once the file a join rebuilds in folder holds some bytes, and
    // (when midPartOf, the whole length, is given) not a whole number of parts nor all of them,
    // so that a part is open and half read. Returns the stopped process and sets joined to the
    // bytes written so far.
    CliProcess startAndStopWhileJoining(const std::vector<std::string>& arguments, const std::string& folder,
                                        std::int64_t& joined, std::int64_t midPartOf = 0) {
        const CliProcess process = startCli(arguments, logs.path().string(), work.path().string());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const std::string rebuilt = rebuiltWhileJoining(process.pid, folder);
            std::error_code ignored;
            const auto size = rebuilt.empty() ? 0 : fs::file_size(rebuilt, ignored);
            if (size > 0 && !ignored) {
                kill(process.pid, SIGSTOP);
                joined = static_cast<std::int64_t>(fs::file_size(rebuilt, ignored));
                if (!ignored && (midPartOf == 0 || (joined % kPartSize != 0 && joined < midPartOf))) return process;
                kill(process.pid, SIGCONT);
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the join was never caught copying";
                return process;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // A set of length bytes named name, cut into kPartSize parts in folder (no CRC).
    std::vector<std::uint8_t> makeSet(const std::string& folder, const std::string& name, std::size_t length,
                                      std::uint32_t seed) {
        fs::create_directories(work.path() / folder);
        const std::vector<std::uint8_t> data = randomBytes(length, seed);
        writeFile(work.file(folder + "/" + name), data);
        EXPECT_EQ(run({"split", folder + "/" + name, "-s", std::to_string(kPartSize), "--no-crc", "--delete-source"})
                      .exitCode,
                  0);
        return data;
    }
};

// The destination folder, renamed and replaced by a link to another folder while the join
// copies, receives the file; the folder the link leads to is untouched.
TEST_F(SetRaces, AFolderSwappedDuringTheJoinLeadsNothingElsewhere) {
    const std::vector<std::uint8_t> data = makeSet("src", "big", 30u << 20, 1);
    fs::create_directory(work.path() / "out");
    fs::create_directory(work.path() / "victim");
    const std::vector<std::uint8_t> victim = randomBytes(1000, 2);
    writeFile(work.file("victim/big"), victim);
    std::int64_t joined = 0;
    const CliProcess join =
        startAndStopWhileJoining({"join", "src/big.0", "-d", "out", "-y"}, work.file("out"), joined);
    fs::rename(work.path() / "out", work.path() / "out-moved");
    fs::create_directory_symlink(work.path() / "victim", work.path() / "out");
    kill(join.pid, SIGCONT);
    const CliResult result = finishCli(join);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(work.file("victim/big")), victim);
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path() / "victim"), fs::directory_iterator()), 1);
    EXPECT_EQ(readFile(work.file("out-moved/big")), data);
}

// A split into the set a join is reading is refused while the join runs, and the join then
// rebuilds the file it began with.
TEST_F(SetRaces, ASplitIntoASetBeingJoinedIsRefused) {
    const std::vector<std::uint8_t> first = makeSet(".", "a.bin", 30u << 20, 3);
    fs::rename(work.path() / "a.bin.0", work.path() / "set.0");
    for (int k = 1; k <= 7; ++k)
        fs::rename(work.file("a.bin." + std::to_string(k)), work.file("set." + std::to_string(k)));
    writeFile(work.file("b.bin"), randomBytes(30u << 20, 4));
    fs::create_directory(work.path() / "out");
    std::int64_t joined = 0;
    const CliProcess join = startAndStopWhileJoining({"join", "set.0", "-d", "out"}, work.file("out"), joined);
    const CliResult split = run({"split", "b.bin", "-n", "set", "-s", std::to_string(kPartSize)});
    kill(join.pid, SIGCONT);
    const CliResult joinResult = finishCli(join);
    EXPECT_EQ(split.exitCode, 1);
    EXPECT_EQ(split.err, cliError("b.bin", "Se están pegando o comprobando ahora las partes [" + work.file("set.0") +
                                               "].\n\nEspere a que termine o elija otro nombre o carpeta de destino.\n"));
    EXPECT_EQ(joinResult.exitCode, 0) << joinResult.err;
    EXPECT_EQ(readFile(work.file("out/a.bin")), first);
}

// A join to standard output holds part 0's shared lock as well: a split into its set is refused
// while it copies, and it then writes the set it began with.
TEST_F(SetRaces, ASplitIntoASetBeingJoinedToStandardOutputIsRefused) {
    const std::vector<std::uint8_t> data = makeSet("set", "a.bin", 30u << 20, 11);
    const CliProcess join = startCli({"join", "set/a.bin.0", "--stdout"}, logs.path().string(), work.path().string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ignored;
    while (fs::file_size(join.outPath, ignored) == 0 || ignored) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the join never wrote";
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    kill(join.pid, SIGSTOP);
    writeFile(work.file("b.bin"), randomBytes(30u << 20, 12));
    TempDir splitLogs;
    const CliResult split = runCli({"split", "b.bin", "-n", "a.bin", "-d", "set", "-s", std::to_string(kPartSize)},
                                   splitLogs.path().string(), work.path().string());
    kill(join.pid, SIGCONT);
    const CliResult joined = finishCli(join);
    EXPECT_EQ(split.exitCode, 1);
    EXPECT_NE(split.err.find("Se están pegando o comprobando ahora las partes"), std::string::npos) << split.err;
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_TRUE(std::vector<std::uint8_t>(joined.out.begin(), joined.out.end()) == data);
}

// A part changed while the join reads it (written in place with its length kept, grown or
// shrunk) refuses the join, with nothing left in the destination.
TEST_F(SetRaces, APartChangedWhileItIsReadRefusesTheJoin) {
    struct Case {
        const char* why;
        void (*change)(const std::string& part);
    };
    const Case cases[] = {
        {"written in place", [](const std::string& part) {
             const int fd = ::open(part.c_str(), O_WRONLY);
             const char bytes[4] = {'x', 'x', 'x', 'x'};
             EXPECT_EQ(::pwrite(fd, bytes, sizeof bytes, static_cast<off_t>(fs::file_size(part) - 4)), 4);
             ::close(fd);
         }},
        {"grown", [](const std::string& part) { fs::resize_file(part, fs::file_size(part) + 1000); }},
        {"shrunk", [](const std::string& part) { fs::resize_file(part, fs::file_size(part) - 1000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(work.path() / "set");
        fs::remove_all(work.path() / "out");
        constexpr std::int64_t kLength = 30 << 20;
        makeSet("set", "datos.bin", kLength, 5);
        fs::create_directory(work.path() / "out");
        std::int64_t joined = 0;
        const CliProcess join =
            startAndStopWhileJoining({"join", "set/datos.bin.0", "-d", "out"}, work.file("out"), joined, kLength);
        c.change(work.file("set/datos.bin." + std::to_string(joined / kPartSize)));
        kill(join.pid, SIGCONT);
        const CliResult result = finishCli(join);
        EXPECT_EQ(result.exitCode, 1) << "stopped at " << joined;
        EXPECT_EQ(fs::directory_iterator(work.path() / "out"), fs::directory_iterator());
    }
}

// A part 0 that another user planted beside a file to be split, claiming the names of files
// that are not its parts, clears nothing: the split refuses, every file stays. Files of another
// length say so in any build; another owner needs root to be made.
TEST_F(SetRaces, AForgedPart0ClearsNothing) {
    struct Case {
        const char* why;
        std::size_t oldLogLength;  // app.log.1 and app.log.2, root's own older logs
        bool otherOwner;
    };
    const Case cases[] = {{"lengths that are not the set's", 7000, false}, {"another owner", 10000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.otherOwner && ::geteuid() != 0) {
            std::printf("skipped \"%s\": giving a file to another user needs root\n", c.why);
            continue;
        }
        const std::vector<std::uint8_t> log1 = randomBytes(c.oldLogLength, 6);
        const std::vector<std::uint8_t> log2 = randomBytes(c.oldLogLength, 7);
        writeFile(work.file("app.log"), randomBytes(25000, 8));
        writeFile(work.file("app.log.1"), log1);
        writeFile(work.file("app.log.2"), log2);
        const std::string header = BuildPartHeader(kNoCrcField, "app.log", 9990000, 10000);
        std::vector<std::uint8_t> forged(header.begin(), header.end());
        forged.resize(forged.size() + 10000, 'f');
        writeFile(work.file("app.log.0"), forged);
        if (c.otherOwner) ASSERT_EQ(::chown(work.file("app.log.0").c_str(), 65534, 65534), 0);
        const CliResult split = run({"split", "app.log", "-s", "10000"});
        EXPECT_EQ(split.exitCode, 1);
        EXPECT_EQ(readFile(work.file("app.log.1")), log1);
        EXPECT_EQ(readFile(work.file("app.log.2")), log2);
        EXPECT_EQ(readFile(work.file("app.log.0")), forged);
    }
}

// A set that a split stopped in the middle left (its last part short, the rest missing) is still
// an older set of this user's, cleared by the next split.
TEST_F(SetRaces, ASetLeftByAStoppedSplitIsStillCleared) {
    writeFile(work.file("datos.bin"), randomBytes(50000, 9));
    ASSERT_EQ(run({"split", "datos.bin", "-s", "10000"}).exitCode, 0);
    fs::resize_file(work.file("datos.bin.2"), 300);
    fs::remove(work.file("datos.bin.3"));
    fs::remove(work.file("datos.bin.4"));
    const CliResult again = run({"split", "datos.bin", "-s", "20000"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(listing(), (std::set<std::string>{"datos.bin", "datos.bin.0", "datos.bin.1", "datos.bin.2"}));
}

// A temporary file that a killed join left (the program's own name, nobody holding it) goes with
// the next join into its folder; one a running join holds, and names that only look alike, stay.
TEST_F(SetRaces, TheNextJoinRemovesTheTemporariesOfKilledJoinsOnly) {
    makeSet("set", "datos.bin", 9u << 20, 10);
    fs::create_directory(work.path() / "out");
    for (const char* name : {".zelvo-Ab3xYz", ".zelvo-Held01", ".zelvo-abc", ".zelvo-Ab3xYz.txt", "zelvo-Ab3xYz"})
        writeFile(work.file(std::string("out/") + name), {1});
    fs::create_symlink(work.file("out/.zelvo-abc"), work.file("out/.zelvo-Link01"));
    const int held = ::open(work.file("out/.zelvo-Held01").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const CliResult join = run({"join", "set/datos.bin.0", "-d", "out"});
    ::close(held);
    EXPECT_EQ(join.exitCode, 0) << join.err;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(work.path() / "out")) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"datos.bin", ".zelvo-Held01", ".zelvo-abc", ".zelvo-Ab3xYz.txt",
                                           "zelvo-Ab3xYz", ".zelvo-Link01"}));
}

}  // namespace
}  // namespace zelvo::test
