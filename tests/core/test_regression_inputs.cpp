// Every part-0 input that once broke the part-set readers stays in tests/regression/ and is
// replayed here exactly as the fuzz target ran it.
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

std::vector<fs::path> regressionInputs() {
    std::vector<fs::path> inputs;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(ZELVO_REGRESSION_DIR, ignored))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

TEST(RegressionInputs, PartSetReadersSurviveEveryKeptInput) {
    const std::vector<fs::path> inputs = regressionInputs();
    if (inputs.empty()) GTEST_SKIP() << "no inputs in " << ZELVO_REGRESSION_DIR;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        test::TempDir dir;
        const std::string part0 = fuzz::writePartSet(dir.path(), bytes.data(), bytes.size());
        fuzz::runPartSetReaders(part0);
        EXPECT_TRUE(fs::exists(part0)) << "the readers must not remove part 0";
    }
}

}  // namespace
}  // namespace zelvo
