// zelvo-cli: split, join, info and verify from a terminal.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "shell/cli/command_line.h"
#include "shell/cli/commands.h"
#include "shell/cli/recovery_commands.h"

namespace {

int runCommand(const zelvo::cli::CommandLine& command) {
    using zelvo::cli::CommandKind;
    switch (command.kind) {
        case CommandKind::Split: return zelvo::cli::runSplit(command.split);
        case CommandKind::Join: return zelvo::cli::runJoin(command.join);
        case CommandKind::Info: return zelvo::cli::runInfo(command.info);
        case CommandKind::Verify: return zelvo::cli::runVerify(command.verify);
        case CommandKind::Repair: return zelvo::cli::runRepair(command.repair);
        case CommandKind::Version:
            std::fputs(zelvo::cli::versionText().c_str(), stdout);
            return zelvo::cli::kExitSuccess;
        case CommandKind::Help: break;
    }
    std::fputs(zelvo::cli::helpText().c_str(), stdout);
    return zelvo::cli::kExitSuccess;
}

// A result line that never reached its reader (a full disk, a closed pipe) is a failure.
int checkedExit(int code) {
    if (std::fclose(stdout) != 0 && code == zelvo::cli::kExitSuccess) {
        std::fputs("zelvo-cli: error al escribir la salida\n", stderr);
        return zelvo::cli::kExitFailure;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the character set of file names comes from the locale; numbers keep their "." and the
    // texts are the program's own.
    std::setlocale(LC_CTYPE, "");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const zelvo::cli::ParsedCommandLine parsed = zelvo::cli::parseCommandLine(arguments);
    if (!parsed.command) return zelvo::cli::reportUsageError(parsed.error);
    try {
        return checkedExit(runCommand(*parsed.command));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zelvo-cli: %s\n", failure.what());
        return zelvo::cli::kExitFailure;
    }
}
