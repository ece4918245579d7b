// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_io.h"

namespace zelvo::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() / name as a text.
    std::string file(const std::string& name) const;
    // Makes the folder path() / name and returns its path as a text.
    std::string folder(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// Deterministic pseudo-random bytes.
std::vector<std::uint8_t> randomBytes(std::size_t length, std::uint32_t seed = 1);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Opens path for writing into file, created empty or truncated (a device such as /dev/full
// stays itself); the failure with the system's reason.
FileResult openForWriting(OpenFile& file, const std::string& path);
std::vector<std::uint8_t> readFile(const std::string& path);

}  // namespace zelvo::test
