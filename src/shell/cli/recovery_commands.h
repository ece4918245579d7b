// The terminal program's side of the recovery data: made after a split, reported by verify
// and a failed join, used by repair and join --repair.
#pragma once

#include <optional>
#include <string>

#include "engine/outcome.h"
#include "shell/cli/command_line.h"
#include "shell/cli/terminal_services.h"

namespace zelvo::cli {

// repair PART.0: rebuilds the set's missing and damaged parts from its recovery files and checks
// the whole set. The exit code: 0 only when the set is whole.
int runRepair(const RepairArguments& request);

// Writes recovery files after a good split of file into partCount parts at base so that any
// `blocks` of them (at most partCount) can be rebuilt. Empty when they were written, else the
// exit code, the reason said on standard error.
std::optional<int> createRecoveryAfterSplit(TerminalServices& services, const std::string& file,
                                            const std::string& base, int partCount, int blocks);

// verify with recovery files: checks every part against them and names on standard error each
// missing or damaged part and whether the recovery data can rebuild them. Empty when the set
// has no recovery files or every part is whole (the usual checks follow), else the exit code.
std::optional<int> verifyAgainstRecovery(TerminalServices& services, const std::string& part0,
                                         const std::string& typed);

// After a join that failed: when recovery files can rebuild what is missing or damaged, names
// the parts and says how to repair the set, on standard error. Messages on standard error name
// the file as typed, in the form "zelvo-cli: FILE: text".
void adviseRepair(TerminalServices& services, const std::string& part0, const std::string& typed, const Outcome& joined,
                  bool crcChecked);

// join --repair: repairs the set first when it has recovery files (a notice when it has none).
// Empty when the join may go on, else the exit code.
std::optional<int> repairBeforeJoin(TerminalServices& services, const std::string& part0, const std::string& typed,
                                    bool quiet);

// "x.0" as a shell word, quoted when it holds anything a shell would read otherwise.
std::string shellWord(const std::string& text);

}  // namespace zelvo::cli
