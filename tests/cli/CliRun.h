// Runs the real zelvo-cli with standard input from /dev/null and captures what it left behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/JoinInProgress.h"

namespace zelvo::test {

struct CliResult {
    int exitCode = -1;     // the exit status, or 128 + signal when a signal ended it
    std::string out;
    std::string err;
};

// A zelvo-cli started in the background, its output going to files in outputFolder.
struct CliProcess {
    pid_t pid = -1;
    std::string outPath;
    std::string errPath;
};

// An error line of zelvo-cli about file, in the GNU form: "zelvo-cli: FILE: text".
inline std::string cliError(const std::string& file, const std::string& text) {
    return "zelvo-cli: " + file + ": " + text;
}

// Where a started zelvo-cli reads standard input and writes standard output: descriptors of the
// test's own (a pipe's end, a terminal), or -1 for /dev/null and a file in outputFolder.
struct CliStreams {
    int input = -1;
    int output = -1;
};

// Starts zelvo-cli with arguments in workingFolder; stdout and stderr go to files in outputFolder
// unless streams says otherwise.
CliProcess startCli(const std::vector<std::string>& arguments, const std::string& outputFolder,
                    const std::string& workingFolder, CliStreams streams = {});
// Waits for it to end and collects its output.
CliResult finishCli(const CliProcess& process);
// startCli and finishCli in one.
CliResult runCli(const std::vector<std::string>& arguments, const std::string& outputFolder,
                 const std::string& workingFolder);

}  // namespace zelvo::test
