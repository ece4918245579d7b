#include "shell/cli/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/split.h"
#include "engine/file_error.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/path_helpers.h"
#include "engine/recovery_files.h"
#include "engine/join.h"
#include "engine/text_helpers.h"
#include "engine/texts.h"
#include "shell/cli/info_report.h"
#include "shell/cli/interrupt_signal.h"
#include "shell/cli/locale_names.h"
#include "shell/cli/recovery_commands.h"
#include "shell/cli/split_sizing.h"
#include "shell/cli/stream_commands.h"
#include "shell/cli/terminal_services.h"
#include "shell/cli/terminal_text.h"

namespace zelvo::cli {
namespace {

void printOut(const std::string& text) { std::fputs(terminalLine(text).c_str(), stdout); }
// An error or a warning in the GNU form, "zelvo-cli: FILE: text", FILE the file it concerns.
void printErr(const std::string& file, const std::string& text) {
    std::fputs(terminalLine(errorLine(file, text)).c_str(), stderr);
}

// The exit code for an engine outcome that is not good, its text printed on standard error.
int reportFailure(const std::string& file, const Outcome& outcome) {
    printErr(file, outcome.text);
    return interruptReceived() ? kExitInterrupted : kExitFailure;
}

// The system's reason why path cannot be looked at (a name too long, a folder without access),
// or "" when it can, or when it is simply absent, which the engines say in their own words.
std::string unreachableReason(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 || errno == ENOENT) return "";
    return SystemReason(errno);
}

// The folder holding path, with a final "/"; relative paths are made absolute.
std::string absoluteFolderOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? "./" : FolderOf(absolute.string());
}

// The engines take the folder of part 0 from the text before its last "/"; a bare name gets
// "./" so that its folder is the current one and not the root.
std::string withFolder(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

// The refusal of a --dest folder that is not there, or not a folder; empty when it is a folder.
std::string checkDestinationFolder(const std::optional<std::string>& destination) {
    std::error_code ignored;
    if (!destination || std::filesystem::is_directory(*destination, ignored)) return "";
    if (std::filesystem::exists(*destination, ignored)) return "[" + *destination + "] no es una carpeta";
    return "La carpeta [" + *destination + "] no existe";
}

TerminalSettings terminalSettings(bool quiet) {
    TerminalSettings settings;
    // Questions are printed on standard error: ask only when both ends are a terminal.
    settings.interactive = isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1;
    settings.showProgress = isatty(STDERR_FILENO) == 1 && !quiet;
    return settings;
}

// Whether part 0 at path records a CRC-32; false only for a header that was read and has none.
bool hasRecordedCrc(const std::string& path) {
    const std::optional<PartHeader> header = ReadPartHeader(path);
    return !header || header->crcField >= kLowestCrcField;
}

// --delete-source after a good split: the exit code, with the reason on standard error when the
// source stays.
int deleteSource(const std::string& file, const std::string& partsFolder, const SourceState& splitState) {
    const SourceRemoval removal = RemoveSourceAfterSplit(file, partsFolder, splitState);
    switch (removal.kind) {
    case SourceRemovalKind::removed: return kExitSuccess;
    case SourceRemovalKind::changed:
        printErr(file, "El archivo original [" + file + "] cambió durante el corte; no se borra, porque las partes no "
                 "tienen esos cambios.");
        return kExitFailure;
    case SourceRemovalKind::failed: break;
    }
    printErr(file, "No se pudo borrar el archivo original [" + file + "]: " + SystemReason(removal.error->number) +
             "; las partes quedan.");
    return kExitFailure;
}

}  // namespace

int reportUsageError(const std::string& error) {
    std::fprintf(stderr, "zelvo-cli: %s\n%s", terminalText(error).c_str(), usageLines().c_str());
    return kExitUsage;
}

int runSplit(const SplitArguments& request) {
    const std::string baseName = request.baseName.value_or(FileNameOf(request.file));
    if (request.baseName && !IsPlainFileName(baseName))
        return reportUsageError("el nombre base debe ser un nombre de archivo sin \"/\" ni \"\\\": " + baseName);
    if (request.destination && request.destination->empty())
        return reportUsageError("la carpeta de destino está vacía");
    if (const std::string missing = checkDestinationFolder(request.destination); !missing.empty()) {
        printErr(*request.destination, missing);
        return kExitFailure;
    }
    if (const std::string reason = unreachableReason(request.file); !reason.empty()) {
        printErr(request.file, reason);
        return kExitFailure;
    }
    if (splitsAStream(request.file)) return runStreamSplit(request, baseName);
    // A folder; a missing file is the engine's to name.
    if (EntryExists(request.file) && !FileExists(request.file)) {
        printErr(request.file, "No es un archivo normal: " + request.file);
        return kExitFailure;
    }

    TerminalSettings settings = terminalSettings(request.quiet);
    settings.options[EngineOption::storeCrc] = request.crc;
    settings.subject = request.file;
    TerminalServices services(std::move(settings));

    // The name is stored as UTF-8 (and Windows-1252 where it can): decoded from the locale's set.
    const std::optional<std::string> headerName = nameToUtf8(HeaderNameOf(request.file));
    if (!headerName) {
        printErr(request.file, "El nombre del archivo no es válido en la codificación de caracteres de este "
                               "sistema (" + localeCharset() + "), y no lo cambio por otro.");
        return kExitFailure;
    }
    const SplitPartSize size = partSizeOfSplit(request, *headerName);
    if (size.bytes < 1) {
        printErr(request.file, size.notice);
        return kExitFailure;
    }
    if (!size.notice.empty() && !request.quiet) printErr(request.file, size.notice);
    const zelvo::SplitRequest split{request.file, request.destination.value_or(absoluteFolderOf(request.file)), baseName,
                                    size.bytes, *headerName};
    armInterruptHandler();
    const SplitOutcome outcome = SplitFile(services, split);
    services.endProgress();
    if (!outcome.good()) {
        const std::string advice = tooManyPartsAdvice(request.file, size.bytes);
        Outcome shown = outcome;
        if (!advice.empty()) shown.text += "\n" + advice;
        return reportFailure(request.file, shown);
    }

    if (request.recoveryBlocks > 0) {
        const std::string& folder = split.destinationFolder;
        const std::string base = folder + (folder.ends_with('/') ? "" : "/") + split.baseName;
        if (const std::optional<int> failed =
                createRecoveryAfterSplit(services, request.file, base, outcome.partCount, request.recoveryBlocks))
            return *failed;
    }
    if (!request.quiet) printOut(texts::PartsWritten(outcome.partCount));
    if (outcome.crcNotRecordable) printErr(request.file, texts::kCrcNotRecordable);
    return request.deleteSource ? deleteSource(request.file, split.destinationFolder, outcome.source) : kExitSuccess;
}

int runJoin(const JoinArguments& request) {
    if (!IsPart0Path(request.part0))
        return reportUsageError("la parte 0 debe terminar en \".0\": " + request.part0);
    if (request.destination && request.destination->empty())
        return reportUsageError("la carpeta de destino está vacía");

    if (request.toStdout) return runJoinToOutput(request, withFolder(request.part0));
    if (const std::string missing = checkDestinationFolder(request.destination); !missing.empty()) {
        printErr(*request.destination, missing);
        return kExitFailure;
    }
    if (const std::string reason = unreachableReason(request.part0); !reason.empty()) {
        printErr(request.part0, reason);
        return kExitFailure;
    }
    TerminalSettings settings = terminalSettings(request.quiet);
    settings.subject = request.part0;
    settings.options[EngineOption::rebuildBesideParts] = !request.destination;
    settings.options[EngineOption::checkCrc] = request.checkCrc;
    settings.noticeUncheckedSet = request.checkCrcAsked;
    settings.options[EngineOption::deleteParts] = request.deleteParts;
    settings.browsedFolder = request.destination;
    settings.assumeYes = request.assumeYes;
    TerminalServices services(std::move(settings));

    if (request.repair)
        if (const std::optional<int> failed =
                repairBeforeJoin(services, withFolder(request.part0), request.part0, request.quiet))
            return *failed;
    armInterruptHandler();
    const JoinOutcome outcome = JoinParts(services, {withFolder(request.part0)});
    services.endProgress();
    if (!outcome.good()) {
        const int code = reportFailure(request.part0, outcome);
        adviseRepair(services, withFolder(request.part0), request.part0, outcome, request.checkCrc);
        return code;
    }
    if (!request.quiet) printOut(std::string(texts::kJobDone) + "\n" + texts::kRebuilt);
    for (const FileError& kept : outcome.partsKept)
        printErr(kept.path, "No se pudo borrar la parte [" + kept.path + "]: " + SystemReason(kept.number) + "; quedo en su lugar.");
    return kExitSuccess;
}

int runInfo(const InfoArguments& request) {
    const std::string& part0 = request.part0;
    if (!IsPart0Path(part0)) return reportUsageError("la parte 0 debe terminar en \".0\": " + part0);
    const std::optional<PartSetReport> report = InspectPartSet(withFolder(part0));
    if (!report) {
        const std::string reason = unreachableReason(part0);
        printErr(part0, reason.empty() ? CheckPart0(withFolder(part0)) : reason);
        return kExitFailure;
    }
    const RecoveryFiles recovery = FindRecoveryFiles(PartSetBase(withFolder(part0)));
    std::fputs((request.json ? infoJson(*report, recovery) : infoLines(*report, recovery)).c_str(), stdout);
    // Only a set a join would take as it stands is a success, so a script can test it.
    return report->status == SetProblem::none ? kExitSuccess : kExitFailure;
}

int runVerify(const VerifyArguments& request) {
    const std::string& part0 = request.part0;
    if (!IsPart0Path(part0)) return reportUsageError("la parte 0 debe terminar en \".0\": " + part0);
    if (const std::string reason = unreachableReason(part0); !reason.empty()) {
        printErr(part0, reason);
        return kExitFailure;
    }
    TerminalSettings settings = terminalSettings(request.quiet);
    settings.options[EngineOption::checkCrc] = request.checkCrc;
    settings.subject = part0;
    TerminalServices services(std::move(settings));
    if (const std::optional<int> failed = verifyAgainstRecovery(services, withFolder(part0), part0)) return *failed;
    const Outcome outcome = VerifyPartSet(services, withFolder(part0));
    services.endProgress();
    if (!outcome.good()) return reportFailure(part0, outcome);
    if (request.checkCrcAsked && !hasRecordedCrc(withFolder(part0))) printErr(part0, texts::kSplitWithoutCrc);
    if (!request.quiet) printOut("OK");
    return kExitSuccess;
}

}  // namespace zelvo::cli
