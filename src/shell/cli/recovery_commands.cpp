/*
 * Runs the terminal program's recovery steps: the repair command, recovery data written after a
 * split, and the checks a verify or a join makes against a set's recovery files. Each step arms
 * the Ctrl-C handler before calling the engine and ends the progress bar afterwards, and it
 * reports failures on standard error in the "zelvo-cli: FILE: text" form. A helper returning
 * std::optional<int> gives an exit code when the caller must stop with it, and nothing when the
 * caller goes on.
 */
#include "shell/cli/recovery_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/part_set.h"
#include "engine/recovery.h"
#include "engine/texts.h"
#include "shell/cli/commands.h"
#include "shell/cli/interrupt_signal.h"
#include "shell/cli/terminal_text.h"

namespace zelvo::cli {
namespace {

void printOut(const std::string& text) { std::fputs(terminalLine(text).c_str(), stdout); }
// An error or a warning in the GNU form, "zelvo-cli: FILE: text".
void printErr(const std::string& file, const std::string& text) {
    std::fputs(terminalLine(errorLine(file, text)).c_str(), stderr);
}

// An interrupted run exits with 130 whatever else failed; any other failure exits with 1.
int failureCode() { return interruptReceived() ? kExitInterrupted : kExitFailure; }

// The parts may be named with the folder the user typed ("./x.0" for a bare "x.0").
std::string withFolder(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

TerminalSettings settingsFor(const std::string& subject, bool quiet) {
    TerminalSettings settings;
    settings.subject = subject;
    // Progress is drawn only when standard error is a terminal and quiet was not asked for.
    settings.showProgress = isatty(STDERR_FILENO) == 1 && !quiet;
    return settings;
}

std::string repairAdvice(const std::string& typed) {
    // The typed name goes through shellWord so that the suggested commands can be pasted into a
    // shell as they are.
    return "Para repararlo: zelvo-cli repair " + shellWord(typed) + "  (o zelvo-cli join --repair " +
           shellWord(typed) + ")";
}

// Names the bad parts, then whether the recovery data can rebuild them and how.
void sayWhatCanBeDone(const std::string& typed, const RecoveryCheck& check) {
    for (const BadPart& part : check.badParts)
        printErr(typed,
                 part.condition == PartCondition::missing ? texts::PartMissing(part.path) : texts::PartDamaged(part.path));
    if (!check.repairable) {
        printErr(typed, texts::CannotRebuild(check.beyondRepair));
        return;
    }
    printErr(typed, texts::CanRebuild(static_cast<int>(check.badParts.size())));
    printErr(typed, repairAdvice(typed));
}

// Checks the set at part0 against its recovery files; empty when it has none or the check
// could not be made (the reason said).
std::optional<RecoveryCheck> checkSet(TerminalServices& services, const std::string& part0, const std::string& typed) {
    const std::string base = PartSetBase(part0);
    const RecoveryFiles files = FindRecoveryFiles(base);
    // With no recovery files there is nothing to check, and nothing is printed.
    if (files.empty()) return std::nullopt;
    RecoveryCheck check;
    armInterruptHandler();
    const Outcome checked = CheckAgainstRecovery(services, ProgressBox::join, base, files, check);
    // The bar is ended whether the check succeeded or not, before any error is printed.
    services.endProgress();
    if (!checked.good()) {
        printErr(typed, checked.text);
        return std::nullopt;
    }
    return check;
}

}  // namespace

std::string shellWord(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("._/+-=:,@%").find(c) != std::string_view::npos;
    });
    if (plain) return text;
    std::string quoted = "'";
    // Inside single quotes nothing is special except the quote itself, which closes the quoting,
    // adds an escaped quote and reopens it: it's gives 'it'\''s'. An empty text is never plain, so
    // it becomes ''.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int runRepair(const RepairArguments& request) {
    if (!IsPart0Path(request.part0)) return reportUsageError("la parte 0 debe terminar en \".0\": " + request.part0);
    TerminalServices services(settingsFor(request.part0, request.quiet));
    armInterruptHandler();
    // The engine gets the path with "./" added when it has no folder ("x.0" becomes "./x.0"),
    // while errors name it as it was typed.
    const RepairOutcome outcome = RepairPartSet(services, ProgressBox::join, withFolder(request.part0));
    services.endProgress();
    if (!outcome.good()) {
        printErr(request.part0, outcome.text);
        return failureCode();
    }
    if (!request.quiet) {
        for (const BadPart& part : outcome.rebuilt) printOut(texts::PartRebuilt(part.path));
        printOut(texts::kSetWhole);
    }
    return kExitSuccess;
}

std::optional<int> createRecoveryAfterSplit(TerminalServices& services, const std::string& file,
                                            const std::string& base, int partCount, int blocks) {
    armInterruptHandler();
    const Outcome outcome =
        CreateRecovery(services, ProgressBox::split, base, partCount - 1, std::min(blocks, partCount));
    services.endProgress();
    if (outcome.good()) return std::nullopt;
    printErr(file, outcome.text);
    printErr(file, "Las partes quedan escritas, sin datos de recuperación.");
    // Nothing means the recovery data was written; a code means the parts stay written without it,
    // as the message says.
    return failureCode();
}

std::optional<int> verifyAgainstRecovery(TerminalServices& services, const std::string& part0,
                                         const std::string& typed) {
    if (FindRecoveryFiles(PartSetBase(part0)).empty()) return std::nullopt;
    const std::optional<RecoveryCheck> check = checkSet(services, part0, typed);
    // The check itself failed and its reason is already printed; if all parts are good, nothing is
    // returned and the caller goes on.
    if (!check) return failureCode();
    if (check->badParts.empty()) return std::nullopt;
    sayWhatCanBeDone(typed, *check);
    return kExitFailure;
}

void adviseRepair(TerminalServices& services, const std::string& part0, const std::string& typed,
                  const Outcome& joined, bool crcChecked) {
    // Gives advice only: nothing is checked after Ctrl-C or when WorthCheckingAgainstRecovery
    // rejects this join's outcome, and the exit code is left to the caller.
    if (interruptReceived() || !WorthCheckingAgainstRecovery(part0, joined, crcChecked)) return;
    const std::optional<RecoveryCheck> check = checkSet(services, part0, typed);
    if (check && !check->badParts.empty()) sayWhatCanBeDone(typed, *check);
}

std::optional<int> repairBeforeJoin(TerminalServices& services, const std::string& part0, const std::string& typed,
                                    bool quiet) {
    if (FindRecoveryFiles(PartSetBase(part0)).empty()) {
        printErr(typed, texts::NoRecoveryFiles(part0));
        // Without recovery files the warning is printed and the join still goes ahead.
        return std::nullopt;
    }
    armInterruptHandler();
    const RepairOutcome outcome = RepairPartSet(services, ProgressBox::join, part0);
    services.endProgress();
    if (!outcome.good()) {
        printErr(typed, outcome.text);
        return failureCode();
    }
    if (!quiet)
        for (const BadPart& part : outcome.rebuilt) printErr(typed, texts::PartRebuilt(part.path));
    return std::nullopt;
}

}  // namespace zelvo::cli
