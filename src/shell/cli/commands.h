// The four commands of the terminal program. Each returns the program's exit code:
// 0 success, 1 refused, failed or cancelled, 2 usage error, 130 interrupted by Ctrl-C.
#pragma once

#include <string>

#include "shell/cli/command_line.h"

namespace zelvo::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

// Prints the usage error and the usage lines on standard error; returns kExitUsage.
int reportUsageError(const std::string& error);

int runSplit(const SplitArguments& request);
int runJoin(const JoinArguments& request);
int runInfo(const InfoArguments& request);
int runVerify(const VerifyArguments& request);
// runRepair is in recovery_commands.h.

}  // namespace zelvo::cli
