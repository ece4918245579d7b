#include "engine/pegazelvoori.h"

#include <filesystem>
#include <sys/stat.h>

#include "engine/AskDestinationFolder.h"
#include "engine/DrawProgress.h"
#include "engine/copiar_partes.h"
#include "engine/file_io.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/text_helpers.h"

namespace zelvo {

namespace {

// The folder of the rebuilt file, ending in "/"; empty with the result text when there is none.
std::string chooseFolder(WindowServices& services, const std::string& part0Path, std::string& failure) {
    std::string folder;
    if (services.option(EngineOption::CheckDest)) {
        folder = FolderOf(part0Path);
        if (!CanWriteFolder(folder)) {
            failure = texts::kCannotWriteThere;
            return "";
        }
    } else {
        folder = AskDestinationFolder(services);
        if (TrimBlanks(folder).empty()) {
            failure = texts::kNoDestination;
            return "";
        }
    }
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The refusal when the rebuilt file would be one of the parts the join reads.
std::string checkRebuiltIsNoPart(const std::string& rebuiltPath, const std::string& base) {
    namespace fs = std::filesystem;
    struct stat rebuiltInfo {};
    bool rebuiltExists = ::stat(rebuiltPath.c_str(), &rebuiltInfo) == 0;
    fs::path rebuilt = fs::path(rebuiltPath).lexically_normal();
    for (int k = 0; k <= kHighestPartNumber; ++k) {
        std::string part = PartPath(base, k);
        struct stat partInfo {};
        bool samePath = fs::path(part).lexically_normal() == rebuilt;
        bool sameFile = rebuiltExists && ::stat(part.c_str(), &partInfo) == 0 &&
                        partInfo.st_dev == rebuiltInfo.st_dev && partInfo.st_ino == rebuiltInfo.st_ino;
        if (samePath || sameFile)
            return "El archivo a recrear [" + rebuiltPath + "] es una de las partes que debo leer." +
                   "\r\nElija otra carpeta de destino.";
    }
    return "";
}

// Asks whether to replace an existing rebuilt file; true when the user said Yes.
bool confirmOverwrite(WindowServices& services, const std::string& name) {
    services.hideMainWindow();
    MsgResult answer = services.showMessage(texts::OverwriteQuestion(name), MsgButtons::YesNo, MsgIcon::Question,
                                            texts::kConfirmTitle);
    services.showMainWindow();
    return answer == MsgResult::Yes;
}

// The checks after the copy: length, then the CRC-32 when asked for.
std::string checkRebuiltFile(WindowServices& services, const std::string& rebuiltPath, const PartHeader& header,
                             std::uint32_t crc) {
    std::string error = CheckRebuiltLength(FileLength(rebuiltPath), header.size);
    if (!error.empty() || !services.option(EngineOption::chkCrcJoin)) return error;
    if (header.crcField >= kLowestCrcField)
        return CrcFieldValue(crc) == header.crcField ? "" : texts::kCrcMismatch;
    services.hideMainWindow();
    services.showMessage(texts::kSplitWithoutCrc, MsgButtons::Ok, MsgIcon::Critical, texts::kSkippingCheckTitle);
    services.showMainWindow();
    return "";
}

// Ends a join with its outcome: the normal pointer again, and the bar back at 0 % when asked.
JoinOutcome finishJoin(WindowServices& services, JoinOutcome outcome, bool resetProgress) {
    if (resetProgress) {
        std::int16_t zero = 0;
        DrawProgress(services, zero, ProgressBox::barra);
    }
    services.setBusyPointer(false);
    return outcome;
}

JoinOutcome joinOutcome(Outcome outcome, const std::string& rebuiltPath = "") { return {std::move(outcome), rebuiltPath}; }

}  // namespace

JoinOutcome pegazelvoori(WindowServices& services, const JoinRequest& request) {
    cancelRequested = false;
    std::string error = CheckPart0Path(request.part0Path);
    if (!error.empty()) return joinOutcome(Outcome::refused(error));
    // A bare name has no folder of its own; the join works next to it, in the current folder.
    std::error_code ignored;
    std::string part0 = std::filesystem::absolute(request.part0Path, ignored).string();
    if (part0.empty()) part0 = request.part0Path;
    auto header = ReadPartHeader(part0);
    if (!header) return finishJoin(services, joinOutcome(Outcome::refused(texts::kCorruptPart0)), false);
    const std::string base = PartSetBase(part0);

    std::string folder = chooseFolder(services, part0, error);
    if (!error.empty()) return joinOutcome(Outcome::refused(error));
    const std::string rebuiltPath = folder + header->name;
    error = checkRebuiltIsNoPart(rebuiltPath, base);
    if (!error.empty()) return joinOutcome(Outcome::refused(error), rebuiltPath);
    // A link or pipe at the name counts too: the join replaces it only when the user agrees.
    bool replaceExisting = EntryExists(rebuiltPath);
    if (replaceExisting && !confirmOverwrite(services, header->name))
        return joinOutcome(Outcome::refused(texts::kUserCancelled), rebuiltPath);

    services.setBusyPointer(true);
    const int n = CountDataParts(base);
    error = CheckPartsBeforeCopy(base, n, header->partSize);
    if (!error.empty()) return finishJoin(services, joinOutcome(Outcome::refused(error), rebuiltPath), false);
    // Only now that the set passed its checks may the old file go.
    if (replaceExisting) RemoveFile(rebuiltPath);

    std::uint32_t crc = 0;
    Outcome copied = copiar_partes(services, base, header->headerLength, n, rebuiltPath, header->size, &crc);
    if (copied.kind == OutcomeKind::cancelled) return finishJoin(services, joinOutcome(copied, rebuiltPath), false);
    if (!copied.good()) return finishJoin(services, joinOutcome(copied, rebuiltPath), true);
    error = checkRebuiltFile(services, rebuiltPath, *header, crc);
    if (!error.empty()) return finishJoin(services, joinOutcome(Outcome::refused(error), rebuiltPath), true);

    if (services.option(EngineOption::chkDelete1)) borrar_partes(base, n);
    return finishJoin(services, joinOutcome({}, rebuiltPath), true);
}

void borrar_partes(const std::string& qnombre, int cantidad) {
    for (int i = 0; i <= cantidad; ++i) {
        std::string path = PartPath(qnombre, i);
        if (FileExists(path)) RemoveFile(path);
    }
}

std::string ponComa(const std::string& valor) {
    std::string trimmed = TrimBlanks(valor);
    if (trimmed.empty()) return "";
    // Leading zeros to a whole number of groups of three.
    std::string digits = std::string((3 - trimmed.size() % 3) % 3, '0') + trimmed;
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        if (i > 0) grouped += ',';
        grouped += digits.substr(i, 3);
    }
    auto firstDigit = grouped.find_first_not_of('0');
    // Zero itself is shown as 0 rather than as nothing.
    return firstDigit == std::string::npos ? "0" : grouped.substr(firstDigit);
}

}  // namespace zelvo
