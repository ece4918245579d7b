// Every part-0 input that once broke the part-set readers stays in tests/regression/ and is
// replayed here exactly as the fuzz target ran it; the fuzz seeds are checked here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../fuzz/part_set_input.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;

// The fuzz target's seed headers, beside tests/regression in the source tree.
const fs::path kSeedDir = fs::path(ZELVO_REGRESSION_DIR).parent_path().parent_path() / "fuzz" / "seeds";

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> inputs;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::uint8_t> contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RegressionInputs, PartSetReadersSurviveEveryKeptInput) {
    // The seeds go through the same replay, so this runs even while no input has broken anything.
    std::vector<fs::path> inputs = filesIn(ZELVO_REGRESSION_DIR);
    const std::vector<fs::path> seeds = filesIn(kSeedDir);
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        const std::vector<std::uint8_t> bytes = contentOf(input);
        test::TempDir dir;
        const std::string part0 = fuzz::writePartSet(dir.path(), bytes.data(), bytes.size());
        fuzz::runPartSetReaders(part0);
        EXPECT_TRUE(fs::exists(part0)) << "the readers must not remove part 0";
    }
}

// The seeds must build the sets they were written for, or the fuzzer starts from nothing useful.
TEST(RegressionInputs, FuzzSeedsBuildTheirPartSets) {
    struct Case { const char* seed; bool verifies; int partsFound; };
    const Case cases[] = {
        {"example_header.0", false, 1},  // a header alone: the other parts are too big to make
        {"small_no_crc.0", true, 3},
        {"small_crc.0", true, 3},        // the recorded CRC-32 matches the zero-filled parts
        {"accented_name.0", true, 3},
        {"crc_700.0", false, 2},         // 700 counts as a recorded checksum, and it is wrong
        {"crc_min.0", true, 2},          // 0x80000000 is negative: no checksum
        {"utf8_name.0", true, 3},        // a name stored as UTF-8
        {"size_beyond_32_bits.0", false, 2},  // 2 GiB parts: only the 1-byte last one is made
        {"size_near_2_63.0", false, 1},  // the part count must not overflow
    };
    ASSERT_EQ(filesIn(kSeedDir).size(), std::size(cases)) << "every seed has a row here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::vector<std::uint8_t> bytes = contentOf(kSeedDir / c.seed);
        ASSERT_FALSE(bytes.empty());
        test::TempDir dir;
        const std::string part0 = fuzz::writePartSet(dir.path(), bytes.data(), bytes.size());
        fuzz::QuietServices services;
        EXPECT_EQ(VerifyPartSet(services, part0).good(), c.verifies);
        std::optional<PartSetReport> report = InspectPartSet(part0);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->partsFound, c.partsFound);
    }
}

}  // namespace
}  // namespace zelvo
