// A working folder for the files a test splits and joins, and a separate one for the captured
// output, so that listings of the working folder see only what zelvo-cli wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "support/TempDir.h"

namespace zelvo::test {

class CliTest : public ::testing::Test {
protected:
    // Runs zelvo-cli in the working folder.
    CliResult run(const std::vector<std::string>& arguments) {
        return runCli(arguments, logs.path().string(), work.path().string());
    }

    // Writes length pseudo-random bytes to name in the working folder; returns its path.
    std::string makeFile(const std::string& name, std::size_t length, std::uint32_t seed = 7) {
        const std::string path = work.file(name);
        writeFile(path, randomBytes(length, seed));
        return path;
    }

    // The names in the working folder.
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    TempDir work;
    TempDir logs;
};

}  // namespace zelvo::test
