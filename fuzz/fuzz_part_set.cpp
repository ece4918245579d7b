// libFuzzer target: every input is a part 0 (see part_set_input.h) read by the part-set readers.
#include <cstdlib>
#include <string>

#include "part_set_input.h"

namespace {

const std::filesystem::path& workFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::filesystem::path made = pattern;
        std::atexit([] { std::filesystem::remove_all(workFolder()); });
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zelvo::fuzz::emptyFolder(workFolder());
    zelvo::fuzz::runPartSetReaders(zelvo::fuzz::writePartSet(workFolder(), data, size));
    return 0;
}
