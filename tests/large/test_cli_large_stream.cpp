// A stream of 3 GiB through a real pipe: the set `split -` writes is the one the split of a file
// of those bytes writes, part for part, and `join -c` gives the bytes back.
#include <stdlib.h>

#include "cli/CliFixture.h"
#include "support/SparseFile.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kGiB = std::int64_t{1} << 30;

class LargeStream : public CliTest {
protected:
    // The parts hold GiBs of real blocks: give them back at once.
    void TearDown() override {
        for (const char* folder : {"por-archivo", "por-tuberia"}) fs::remove_all(work.path() / folder);
    }

    // Runs a shell command in the working folder; its exit status.
    int shell(const std::string& command) {
        const int status = std::system(("cd '" + work.path().string() + "' && " + command).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(LargeStream, ThreeGibibytesThroughAPipe) {
    const std::int64_t length = 3 * kGiB + 1;
    const std::int64_t partSize = kGiB;
    MakeMarkedSparseFile(work.file("disco.img"), length, BoundaryOffsets(length, partSize));
    const std::string cli = std::string("'") + ZELVO_CLI_PATH + "'";
    work.folder("por-archivo");
    work.folder("por-tuberia");
    ASSERT_EQ(shell(cli + " split disco.img -s 1G -q -d por-archivo"), 0);
    ASSERT_EQ(shell("cat disco.img | " + cli + " split - -n disco.img -s 1G -q -d por-tuberia"), 0);
    for (int k = 0; k <= 3; ++k) {
        const std::string name = "disco.img." + std::to_string(k);
        EXPECT_EQ(FirstDifference(work.file("por-archivo/" + name), work.file("por-tuberia/" + name)), -1) << name;
    }
    fs::remove_all(work.path() / "por-archivo");
    ASSERT_EQ(shell(cli + " join por-tuberia/disco.img.0 -c | cmp - disco.img"), 0);
}

}  // namespace
}  // namespace zelvo::test
