#include "shell/cli/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "engine/split.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/path_helpers.h"
#include "engine/recovery_files.h"
#include "engine/join.h"
#include "engine/text_helpers.h"
#include "engine/texts.h"
#include "shell/cli/info_json.h"
#include "shell/cli/interrupt_signal.h"
#include "shell/cli/recovery_commands.h"
#include "shell/cli/split_sizing.h"
#include "shell/cli/terminal_services.h"
#include "shell/cli/terminal_text.h"

namespace zelvo::cli {
namespace {

void printOut(const std::string& text) { std::fputs(terminalLine(text).c_str(), stdout); }
void printErr(const std::string& text) { std::fputs(terminalLine(text).c_str(), stderr); }

// The exit code for an engine outcome that is not good, its text printed on standard error.
int reportFailure(const Outcome& outcome) {
    printErr(outcome.text);
    return interruptReceived() ? kExitInterrupted : kExitFailure;
}

// The folder holding path, with a final "/"; relative paths are made absolute.
std::string absoluteFolderOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? "./" : FolderOf(absolute.string());
}

std::string withFinalSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The engines take the folder of part 0 from the text before its last "/"; a bare name gets
// "./" so that its folder is the current one and not the root.
std::string withFolder(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

// The refusal of a --dest folder that is not there; empty when it is a folder.
std::string checkDestinationFolder(const std::optional<std::string>& destination) {
    std::error_code ignored;
    if (!destination || std::filesystem::is_directory(*destination, ignored)) return "";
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
    switch (RemoveSourceAfterSplit(file, partsFolder, splitState)) {
    case SourceRemoval::removed: return kExitSuccess;
    case SourceRemoval::changed:
        printErr("El archivo original [" + file + "] cambió durante el corte; no se borra, porque las partes no "
                 "tienen esos cambios.");
        return kExitFailure;
    case SourceRemoval::failed: break;
    }
    printErr("No se pudo borrar el archivo original [" + file + "]; las partes quedan.");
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
        printErr(missing);
        return kExitFailure;
    }
    // A folder, a device or a pipe; a missing file is the engine's to name.
    if (EntryExists(request.file) && !FileExists(request.file)) {
        printErr("No es un archivo normal: " + request.file);
        return kExitFailure;
    }

    TerminalSettings settings = terminalSettings(request.quiet);
    settings.options[EngineOption::storeCrc] = request.crc;
    TerminalServices services(std::move(settings));

    const SplitPartSize size = partSizeOfSplit(request);
    if (!size.notice.empty()) printErr(size.notice);
    const zelvo::SplitRequest split{request.file, request.destination.value_or(absoluteFolderOf(request.file)), baseName,
                                    size.bytes};
    armInterruptHandler();
    const SplitOutcome outcome = SplitFile(services, split);
    services.endProgress();
    if (!outcome.good()) {
        const std::string advice = tooManyPartsAdvice(request.file, size.bytes);
        Outcome shown = outcome;
        if (!advice.empty()) shown.text += "\n" + advice;
        return reportFailure(shown);
    }

    if (request.recoveryBlocks > 0) {
        const std::string base = withFinalSlash(split.destinationFolder) + baseName;
        if (const std::optional<int> failed =
                createRecoveryAfterSplit(services, base, outcome.partCount, request.recoveryBlocks))
            return *failed;
    }
    if (!request.quiet) printOut(texts::PartsWritten(outcome.partCount));
    if (outcome.crcNotRecordable) printErr(texts::kCrcNotRecordable);
    return request.deleteSource ? deleteSource(request.file, split.destinationFolder, outcome.source) : kExitSuccess;
}

int runJoin(const JoinArguments& request) {
    if (!IsPart0Path(request.part0))
        return reportUsageError("la parte 0 debe terminar en \".0\": " + request.part0);
    if (request.destination && request.destination->empty())
        return reportUsageError("la carpeta de destino está vacía");

    if (const std::string missing = checkDestinationFolder(request.destination); !missing.empty()) {
        printErr(missing);
        return kExitFailure;
    }
    TerminalSettings settings = terminalSettings(request.quiet);
    settings.options[EngineOption::rebuildBesideParts] = !request.destination;
    settings.options[EngineOption::checkCrc] = request.checkCrc;
    settings.noticeUncheckedSet = request.checkCrcAsked;
    settings.options[EngineOption::deleteParts] = request.deleteParts;
    settings.browsedFolder = request.destination;
    settings.assumeYes = request.assumeYes;
    TerminalServices services(std::move(settings));

    if (request.repair)
        if (const std::optional<int> failed = repairBeforeJoin(services, withFolder(request.part0), request.quiet))
            return *failed;
    armInterruptHandler();
    const JoinOutcome outcome = JoinParts(services, {withFolder(request.part0)});
    services.endProgress();
    if (!outcome.good()) {
        const int code = reportFailure(outcome);
        adviseRepair(services, withFolder(request.part0), request.part0, outcome, request.checkCrc);
        return code;
    }
    if (!request.quiet) printOut(std::string(texts::kJobDone) + "\n" + texts::kRebuilt);
    for (const std::string& kept : outcome.partsKept) printErr("No se pudo borrar la parte [" + kept + "]; quedo en su lugar.");
    return kExitSuccess;
}

int runInfo(const InfoArguments& request) {
    const std::string& part0 = request.part0;
    if (!IsPart0Path(part0)) return reportUsageError("la parte 0 debe terminar en \".0\": " + part0);
    const std::string refusal = CheckPart0(withFolder(part0));
    const std::optional<PartSetReport> report = InspectPartSet(withFolder(part0));
    if (!report) {
        printErr(refusal.empty() ? texts::kCorruptPart0 : refusal);
        return kExitFailure;
    }
    const RecoveryFiles recovery = FindRecoveryFiles(PartSetBase(withFolder(part0)));
    if (request.json) {
        std::fputs(infoJson(*report, recovery).c_str(), stdout);
        return kExitSuccess;
    }
    const PartHeader& header = report->header;
    char crc[16] = "none";
    if (header.crcField >= kLowestCrcField)
        std::snprintf(crc, sizeof crc, "%08" PRIx32, static_cast<std::uint32_t>(header.crcField));
    printOut("name: " + terminalField(header.name));
    printOut("size: " + std::to_string(header.size));
    printOut("part-size: " + std::to_string(header.partSize));
    printOut(std::string("crc: ") + crc);
    printOut("header-length: " + std::to_string(header.headerLength));
    printOut("parts-found: " + std::to_string(report->partsFound));
    printOut("parts-expected: " + std::to_string(report->partsExpected));
    printOut("status: " + terminalField(infoStatus(*report)));
    if (!recovery.empty()) {
        std::string names;
        for (const std::string& path : recovery.paths)
            names += (names.empty() ? "" : ", ") + path.substr(path.find_last_of('/') + 1);
        printOut("recovery-files: " + terminalField(names));
        printOut("rebuildable-parts: " + std::to_string(recovery.rebuildableParts()));
    }
    return kExitSuccess;
}

int runVerify(const VerifyArguments& request) {
    const std::string& part0 = request.part0;
    if (!IsPart0Path(part0)) return reportUsageError("la parte 0 debe terminar en \".0\": " + part0);
    TerminalSettings settings = terminalSettings(request.quiet);
    settings.options[EngineOption::checkCrc] = request.checkCrc;
    TerminalServices services(std::move(settings));
    if (const std::optional<int> failed = verifyAgainstRecovery(services, withFolder(part0), part0)) return *failed;
    const Outcome outcome = VerifyPartSet(services, withFolder(part0));
    services.endProgress();
    if (!outcome.good()) return reportFailure(outcome);
    if (request.checkCrcAsked && !hasRecordedCrc(withFolder(part0))) printErr(texts::kSplitWithoutCrc);
    if (!request.quiet) printOut("OK");
    return kExitSuccess;
}

}  // namespace zelvo::cli
