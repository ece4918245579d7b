#include "shell/cli/Commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "engine/SplitFiles.h"
#include "engine/part_format.h"
#include "engine/pegazelvoori.h"
#include "engine/result_texts.h"
#include "engine/shared_values.h"
#include "engine/path_helpers.h"
#include "shell/cli/InfoJson.h"
#include "shell/cli/InterruptSignal.h"
#include "shell/cli/SplitSizing.h"
#include "shell/cli/TerminalServices.h"
#include "shell/cli/TerminalText.h"

namespace zelvo::cli {
namespace {

// Below this a stored CRC field means the set was cut without a checksum.
constexpr std::int32_t kLowestRecordedCrc = 700;
// What the join says when asked to check a set cut without a checksum.
constexpr const char* kUncheckedSetNotice = "El archivo fue cortado sin la opcion, verificar CRC !";

void printOut(const std::string& text) { std::fputs(terminalLine(text).c_str(), stdout); }
void printErr(const std::string& text) { std::fputs(terminalLine(text).c_str(), stderr); }

// The exit code for an engine result that is not "good", printed on standard error.
int reportFailure(const std::string& result) {
    printErr(result);
    return interruptReceived() ? kExitInterrupted : kExitFailure;
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder holding path, with a final "/"; relative paths are made absolute.
std::string folderOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return "./";
    std::string folder = absolute.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// A base name must name a file inside the destination, not a path out of it.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool endsWithPart0(const std::string& path) { return path.size() > 2 && path.ends_with(".0"); }

// The engines take the folder of part 0 from the text before its last "/"; a bare name gets
// "./" so that its folder is the current one and not the root.
std::string withFolder(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

// Whether path names something other than a regular file (a folder, a device, a pipe).
bool isNotRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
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
    return !header || header->crcField >= kLowestRecordedCrc;
}

// This split engine takes 32-bit part sizes. A larger part size is larger than any source it
// accepts, so the largest 32-bit size gets the same refusal.
std::int32_t engineSize(std::int64_t bytes) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX));
}

}  // namespace

int reportUsageError(const std::string& error) {
    std::fprintf(stderr, "zelvo-cli: %s\n%s", terminalText(error).c_str(), usageLines().c_str());
    return kExitUsage;
}

int runSplit(const SplitRequest& request) {
    const std::string baseName = request.baseName.value_or(fileNameOf(request.file));
    if (request.baseName && !isPlainFileName(baseName))
        return reportUsageError("el nombre base debe ser un nombre de archivo sin \"/\": " + baseName);
    if (request.destination && request.destination->empty())
        return reportUsageError("la carpeta de destino está vacía");
    if (isNotRegularFile(request.file)) {
        printErr("No es un archivo normal: " + request.file);
        return kExitFailure;
    }

    zelvo::partBaseName = baseName;
    zelvo::destFolder = request.destination.value_or(folderOf(request.file));
    TerminalSettings settings = terminalSettings(request.quiet);
    settings.options[EngineOption::chkCrc] = request.crc;
    TerminalServices services(std::move(settings));

    const SplitPartSize size = partSizeOfSplit(request);
    if (!size.notice.empty()) printErr(size.notice);
    armInterruptHandler();
    const std::string result = SplitFiles(services, request.file, engineSize(size.bytes), zelvo::destFolder);
    services.endProgress();
    if (result != kGood) {
        const std::string advice = tooManyPartsAdvice(request.file, size.bytes);
        return reportFailure(advice.empty() ? result : result + "\n" + advice);
    }

    if (!request.quiet) printOut("Archivo cortado en " + std::to_string(zelvo::partCount) + " Partes.");
    if (request.deleteSource && !RemoveSourceAfterSplit(request.file, zelvo::destFolder)) {
        printErr("No se pudo borrar el archivo original [" + request.file + "]; las partes quedan.");
        return kExitFailure;
    }
    return kExitSuccess;
}

int runJoin(const JoinRequest& request) {
    if (!endsWithPart0(request.part0))
        return reportUsageError("la parte 0 debe terminar en \".0\": " + request.part0);
    if (request.destination && request.destination->empty())
        return reportUsageError("la carpeta de destino está vacía");

    TerminalSettings settings = terminalSettings(request.quiet);
    settings.options[EngineOption::CheckDest] = !request.destination;
    settings.options[EngineOption::chkCrcJoin] = request.checkCrc;
    settings.noticeUncheckedSet = request.checkCrcAsked;
    settings.options[EngineOption::chkDelete1] = request.deleteParts;
    settings.browsedFolder = request.destination;
    settings.assumeYes = request.assumeYes;
    TerminalServices services(std::move(settings));

    armInterruptHandler();
    const std::string result = pegazelvoori(services, withFolder(request.part0));
    services.endProgress();
    if (result != kGood) return reportFailure(result);
    if (!request.quiet) printOut("Trabajo terminado.\nSe ha recreado el archivo original.");
    return kExitSuccess;
}

int runInfo(const InfoRequest& request) {
    const std::string& part0 = request.part0;
    if (!endsWithPart0(part0)) return reportUsageError("la parte 0 debe terminar en \".0\": " + part0);
    const std::optional<PartSetReport> report = InspectPartSet(withFolder(part0));
    if (!report) {
        printErr(kCorruptText);
        return kExitFailure;
    }
    if (request.json) {
        std::fputs(infoJson(*report).c_str(), stdout);
        return kExitSuccess;
    }
    const PartHeader& header = report->header;
    char crc[16] = "none";
    if (header.crcField >= kLowestRecordedCrc)
        std::snprintf(crc, sizeof crc, "%08" PRIx32, static_cast<std::uint32_t>(header.crcField));
    printOut("name: " + terminalField(header.name));
    printOut("size: " + std::to_string(header.size));
    printOut("part-size: " + std::to_string(header.partSize));
    printOut(std::string("crc: ") + crc);
    printOut("header-length: " + std::to_string(header.headerLength));
    printOut("parts-found: " + std::to_string(report->partsFound));
    printOut("parts-expected: " + std::to_string(report->partsExpected));
    printOut("status: " + terminalField(report->status));
    return kExitSuccess;
}

int runVerify(const VerifyRequest& request) {
    const std::string& part0 = request.part0;
    if (!endsWithPart0(part0)) return reportUsageError("la parte 0 debe terminar en \".0\": " + part0);
    TerminalSettings settings = terminalSettings(request.quiet);
    settings.options[EngineOption::chkCrcJoin] = request.checkCrc;
    TerminalServices services(std::move(settings));
    const std::string result = VerifyPartSet(services, withFolder(part0));
    services.endProgress();
    if (result != "OK") {
        printErr(result);
        return kExitFailure;
    }
    if (request.checkCrcAsked && !hasRecordedCrc(withFolder(part0))) printErr(kUncheckedSetNotice);
    if (!request.quiet) printOut(result);
    return kExitSuccess;
}

}  // namespace zelvo::cli
