/*
 * Runs the zelvo-cli built at ZELVO_CLI_PATH in a forked child. The child moves into the working
 * folder, takes standard input from /dev/null or a given descriptor, and sends standard output to
 * a given descriptor or to a file. Standard error always goes to a file in outputFolder. finishCli
 * waits for the child, reads both files and deletes them, so each startCli needs one matching
 * finishCli.
 */
#include "cli/CliRun.h"

#include <filesystem>

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zelvo::test {
namespace {

// A file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In the child: point fd at path (created or truncated), or end the child.
void redirect(int fd, const char* path, int flags) {
    // The 0644 mode applies only when the file is created; an existing file is truncated by the
    // flags the callers pass.
    const int opened = open(path, flags, 0644);
    // Exit status 127 marks any failure to set up the child, and an exec that fails also ends with
    // 127.
    if (opened < 0 || dup2(opened, fd) < 0) _exit(127);
    close(opened);
}

}  // namespace

CliProcess startCli(const std::vector<std::string>& arguments, const std::string& outputFolder,
                    const std::string& workingFolder, CliStreams streams) {
    CliProcess process;
    process.outPath = outputFolder + "/cli-stdout";
    process.errPath = outputFolder + "/cli-stderr";
    // The argument array is built before fork because execv needs non-const char pointers. The
    // copies keep the strings alive until the exec.
    std::vector<char*> argv;
    std::string program = ZELVO_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    process.pid = fork();
    if (process.pid < 0) throw std::runtime_error("fork failed");
    if (process.pid == 0) {
        if (chdir(workingFolder.c_str()) != 0) _exit(127);
        if (streams.input >= 0) {
            if (dup2(streams.input, STDIN_FILENO) < 0) _exit(127);
        } else {
            redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        }
        if (streams.output >= 0) {
            if (dup2(streams.output, STDOUT_FILENO) < 0) _exit(127);
        } else {
            redirect(STDOUT_FILENO, process.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        }
        redirect(STDERR_FILENO, process.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return process;
}

CliResult finishCli(const CliProcess& process) {
    int status = 0;
    // A wait interrupted by a signal is retried; any other error throws.
    while (waitpid(process.pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    CliResult result;
    // For example, a child killed by SIGKILL (9) reports 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readAll(process.outPath);
    result.err = readAll(process.errPath);
    // The files have fixed names in outputFolder, so the next run in that folder writes to the
    // same paths.
    unlink(process.outPath.c_str());
    unlink(process.errPath.c_str());
    return result;
}

CliResult runCli(const std::vector<std::string>& arguments, const std::string& outputFolder,
                 const std::string& workingFolder) {
    return finishCli(startCli(arguments, outputFolder, workingFolder));
}

}  // namespace zelvo::test
