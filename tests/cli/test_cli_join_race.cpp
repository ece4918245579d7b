// Two joins at once: whatever order their copies interleave in, the rebuilt name ends up holding
// one complete, checked file (one set's or the other's), never a mixture, and nothing else is
// left in the folder.
#include <filesystem>

#include "cli/CliFixture.h"

namespace zelvo::test {
namespace {

class JoinRace : public CliTest {
protected:
    // Splits length bytes (seed) named video.bin into its own folder; returns the bytes.
    std::vector<std::uint8_t> makeSet(const std::string& folder, std::uint32_t seed) {
        std::filesystem::create_directory(work.path() / folder);
        const std::string source = work.file(folder + "/video.bin");
        writeFile(source, randomBytes(24u * 1024 * 1024, seed));
        std::vector<std::uint8_t> bytes = readFile(source);
        EXPECT_EQ(run({"split", source, "-s", "4M", "--crc", "--delete-source"}).exitCode, 0);
        return bytes;
    }

    TempDir secondLogs;  // the second process's output
};

TEST_F(JoinRace, TwoJoinsIntoOneNameLeaveOneWholeFile) {
    const std::vector<std::uint8_t> first = makeSet("a", 1);
    const std::vector<std::uint8_t> second = makeSet("b", 2);
    std::filesystem::create_directory(work.path() / "out");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(work.path() / "out" / "video.bin");
        const CliProcess one = startCli({"join", "a/video.bin.0", "-d", "out", "--check-crc", "--yes"},
                                        logs.path().string(), work.path().string());
        const CliProcess two = startCli({"join", "b/video.bin.0", "-d", "out", "--check-crc", "--yes"},
                                        secondLogs.path().string(), work.path().string());
        const CliResult firstResult = finishCli(one);
        const CliResult secondResult = finishCli(two);
        EXPECT_TRUE(firstResult.exitCode == 0 || secondResult.exitCode == 0)
            << firstResult.err << " / " << secondResult.err;
        const std::vector<std::uint8_t> rebuilt = readFile(work.file("out/video.bin"));
        EXPECT_TRUE(rebuilt == first || rebuilt == second) << rebuilt.size() << " bytes, matching neither set";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work.path() / "out"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

}  // namespace
}  // namespace zelvo::test
