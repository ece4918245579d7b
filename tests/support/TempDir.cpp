/*
 * Creates a uniquely named folder under the system temporary directory for each test and removes
 * it with all its contents afterwards, plus helpers that write, read and open files and make
 * repeatable pseudo-random bytes.
 */
#include "support/TempDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace zelvo::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvo-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder with mode 0700.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave read-only folders behind; give write access back before removing.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    // The root folder gets owner access too, since the iterator lists only what lies below it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // Errors are ignored throughout, so the destructor never throws even when removal is partial.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const { return (path_ / name).string(); }

std::string TempDir::folder(const std::string& name) const {
    std::filesystem::create_directory(path_ / name);
    return file(name);
}

std::vector<std::uint8_t> randomBytes(std::size_t length, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(length);
    // Each byte keeps the low 8 bits of one mt19937 output, so a seed always yields the same
    // sequence.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

FileResult openForWriting(OpenFile& file, const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return LastError(FileError::Action::create, path);
    FileResult error = file.duplicate(fd, path);
    ::close(fd);
    return error;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zelvo::test
