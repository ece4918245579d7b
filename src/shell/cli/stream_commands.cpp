#include "shell/cli/stream_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "engine/file_error.h"
#include "engine/part_format.h"
#include "engine/stream_join.h"
#include "engine/stream_split.h"
#include "engine/text_helpers.h"
#include "engine/texts.h"
#include "shell/cli/commands.h"
#include "shell/cli/interrupt_signal.h"
#include "shell/cli/locale_names.h"
#include "shell/cli/recovery_commands.h"
#include "shell/cli/split_sizing.h"
#include "shell/cli/terminal_services.h"
#include "shell/cli/terminal_text.h"

namespace zelvo::cli {
namespace {

const std::string kStandardInput = "-";
const std::string kStandardInputName = "entrada estándar";
const std::string kStandardOutputName = "salida estándar";

void printOut(const std::string& text) { std::fputs(terminalLine(text).c_str(), stdout); }
// An error or a warning in the GNU form, "zelvo-cli: FILE: text".
void printErr(const std::string& file, const std::string& text) {
    std::fputs(terminalLine(errorLine(file, text)).c_str(), stderr);
}

// The exit code for an outcome that is not good, its text printed on standard error.
int reportFailure(const std::string& file, const std::string& text) {
    printErr(file, text);
    return interruptReceived() ? interruptedExitCode() : kExitFailure;
}

// No question is ever read from standard input here (it may carry the data), and progress goes
// to standard error when that is a terminal. subject heads the engines' notices.
TerminalSettings streamSettings(bool quiet, const std::string& subject) {
    TerminalSettings settings;
    settings.showProgress = isatty(STDERR_FILENO) == 1 && !quiet;
    settings.subject = subject;
    return settings;
}

// Opens a named stream for reading; a named pipe waits for its writer, as any reader of one does.
int openStream(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// After a stream that held 1000 parts or more: the smallest part size that would have cut what
// was read (all of a device, whose length is known; of a stream, what came before the split
// stopped), as a line to show; "" otherwise.
std::string streamAdvice(const StreamSplitOutcome& outcome, std::int64_t deviceLength, std::int64_t partSize) {
    if (deviceLength >= 0) return tooManyPartsAdvice(deviceLength, partSize);
    const std::int64_t read = outcome.bytesRead;
    if (partSize < 1 || read / partSize < kMostParts) return "";
    const std::int64_t smallest = smallestPartSizeWithinLimit(read);
    return "Para los " + GroupThousands(std::to_string(read)) + " bytes leídos hasta ahí, el tamaño más pequeño que "
           "da como mucho 1,000 partes es " + GroupThousands(std::to_string(smallest)) + " bytes (-s " +
           std::to_string(smallest) + "); si la entrada trae más, hará falta uno mayor.";
}

// The current folder, where the parts of a stream go unless --dest says otherwise.
std::string currentFolder() {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    return error ? "./" : folder;
}

// A reader that closes the pipe must end the program as it ends any writer, even when whoever
// started it ignored or blocked the signal.
void restoreBrokenPipeSignal() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &brokenPipe, nullptr);
}

}  // namespace

bool splitsAStream(const std::string& file) {
    if (file == kStandardInput) return true;
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

int runStreamSplit(const SplitArguments& request, const std::string& baseName) {
    const bool standardInput = request.file == kStandardInput;
    const std::string inputName = standardInput ? kStandardInputName : request.file;
    if (standardInput && !request.baseName)
        return reportUsageError("para cortar la entrada estándar (\"-\") hace falta -n NOMBRE");
    if (request.partCount)
        return reportUsageError("--parts solo se puede usar con un archivo normal; con " + inputName + " use -s");
    if (request.deleteSource)
        return reportUsageError("--delete-source no se puede usar con " + inputName + ": no hay archivo que borrar");
    // The header records the name the parts carry (a stream has no file name of its own), as UTF-8.
    const std::optional<std::string> headerName = nameToUtf8(baseName);
    if (!headerName)
        return reportFailure(inputName, "El nombre " + baseName + " no es válido en la codificación de caracteres "
                                        "de este sistema (" + localeCharset() + "), y no lo cambio por otro.");
    const SplitPartSize size = partSizeOfStream(request, *headerName);
    if (size.bytes < 1) return reportFailure(inputName, size.notice);

    const int input = standardInput ? STDIN_FILENO : openStream(request.file);
    if (input < 0) return reportFailure(inputName, FileError{FileError::Action::open, request.file, errno}.text());
    TerminalSettings settings = streamSettings(request.quiet, inputName);
    settings.options[EngineOption::storeCrc] = request.crc;
    TerminalServices services(std::move(settings));
    const std::int64_t partSize = size.bytes;
    armStreamInterruptHandlers();
    const StreamSplitOutcome outcome = SplitStream(
        services, {input, inputName, *headerName, request.destination.value_or(currentFolder()), baseName, partSize});
    services.endProgress();
    const std::int64_t deviceLength = BlockDeviceLength(input);
    if (!standardInput) ::close(input);
    if (!outcome.good()) {
        const std::string advice = streamAdvice(outcome, deviceLength, partSize);
        return reportFailure(inputName, advice.empty() ? outcome.text : outcome.text + "\n" + advice);
    }
    if (request.recoveryBlocks > 0) {
        const std::string folder = request.destination.value_or(currentFolder());
        const std::string base = folder + (folder.ends_with('/') ? "" : "/") + baseName;
        if (const std::optional<int> failed =
                createRecoveryAfterSplit(services, inputName, base, outcome.partCount, request.recoveryBlocks))
            return *failed;
    }
    if (!request.quiet) printOut(texts::PartsWritten(outcome.partCount));
    if (outcome.crcNotRecordable) printErr(inputName, texts::kCrcNotRecordable);
    return kExitSuccess;
}

int runJoinToOutput(const JoinArguments& request, const std::string& part0) {
    if (request.destination)
        return reportUsageError("--dest no se puede usar con --stdout (-c): los datos van a la salida estándar");
    if (request.deleteParts)
        return reportUsageError("--delete-parts no se puede usar con --stdout (-c): no queda ningún archivo "
                                "reconstruido que responda de las partes");
    if (isatty(STDOUT_FILENO) == 1)
        return reportFailure(request.part0, "La salida estándar es una terminal: no escribo en ella los datos del archivo.\n"
                             "Llévela a un archivo o a otro programa: zelvo-cli join PARTE.0 -c | ...");
    TerminalSettings settings = streamSettings(request.quiet, request.part0);
    settings.options[EngineOption::checkCrc] = request.checkCrc;
    settings.noticeUncheckedSet = request.checkCrcAsked;
    TerminalServices services(std::move(settings));
    if (request.repair)
        if (const std::optional<int> failed = repairBeforeJoin(services, part0, request.part0, request.quiet))
            return *failed;
    restoreBrokenPipeSignal();
    armInterruptHandler();
    const Outcome outcome = JoinToStream(services, part0, STDOUT_FILENO, kStandardOutputName);
    services.endProgress();
    if (outcome.good()) return kExitSuccess;
    const int code = reportFailure(request.part0, outcome.text);
    adviseRepair(services, part0, request.part0, outcome, request.checkCrc);
    return code;
}

}  // namespace zelvo::cli
