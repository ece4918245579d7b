#include "engine/join.h"

#include <filesystem>
#include <sys/stat.h>

#include "engine/ask_destination_folder.h"
#include "engine/draw_progress.h"
#include "engine/copy_parts.h"
#include "engine/file_io.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/recovery.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/text_helpers.h"

namespace zelvo {

namespace {

// The folder of the rebuilt file, ending in "/"; empty with the result text when there is none.
std::string chooseFolder(WindowServices& services, const std::string& part0Path, std::string& failure) {
    std::string folder;
    if (services.option(EngineOption::rebuildBesideParts)) {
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

// The refusal when the rebuilt file would be one of the parts the join reads: the same name in
// the same folder, however either is spelled, or the same file under another name.
std::string checkRebuiltIsNoPart(const std::string& rebuiltPath, const std::string& base) {
    const bool sameFolder = SameFile(FolderOf(rebuiltPath), FolderOf(base));
    const std::string rebuiltName = FileNameOf(rebuiltPath);
    for (int k = 0; k < kMostParts; ++k) {
        const std::string part = PartPath(base, k);
        if ((sameFolder && rebuiltName == FileNameOf(part)) || SameFile(rebuiltPath, part))
            return "El archivo a recrear [" + rebuiltPath + "] es una de las partes que debo leer." +
                   "\r\nElija otra carpeta de destino.";
    }
    return "";
}

// Part 0's permission bits, which the rebuilt file takes (less the umask).
mode_t permissionsOf(const std::string& part0) {
    struct stat info {};
    return ::stat(part0.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0600;
}

// Asks whether to replace an existing rebuilt file; true when the user said Yes.
bool confirmOverwrite(WindowServices& services, const std::string& name) {
    services.hideMainWindow();
    Answer answer = services.showMessage(MessageKind::confirmOverwrite, texts::OverwriteQuestion(name), BoxButtons::yesNo, BoxIcon::question,
                                            texts::kConfirmTitle);
    services.showMainWindow();
    return answer == Answer::yes;
}

// The checks after the copy: the length, then the CRC-32 that part 0 records when the check is
// wanted (crcCompared tells the caller it was made and passed). A set cut without one has
// nothing to compare; the user who asked for the check is told.
std::string checkRebuiltFile(WindowServices& services, const OpenFile& rebuilt, const PartHeader& header,
                             std::uint32_t crc, bool& crcCompared) {
    crcCompared = false;
    std::string error = CheckRebuiltLength(RegularFileLength(rebuilt).value_or(-1), header.size);
    if (!error.empty()) return error;
    if (header.crcField >= kLowestCrcField) {
        if (!CrcCheckWanted(services)) return "";
        if (CrcFieldValue(crc) != header.crcField) return texts::kCrcMismatch;
        crcCompared = true;
        return "";
    }
    if (!services.option(EngineOption::checkCrc)) return "";
    services.hideMainWindow();
    services.showMessage(MessageKind::uncheckedSet, texts::kSplitWithoutCrc, BoxButtons::ok, BoxIcon::critical, texts::kSkippingCheckTitle);
    services.showMainWindow();
    return "";
}

// Ends a join with its outcome: the normal pointer again, and the bar back at 0 % when asked.
JoinOutcome finishJoin(WindowServices& services, JoinOutcome outcome, bool resetProgress) {
    if (resetProgress) {
        DrawProgress(services, 0, ProgressBox::join);
    }
    services.setBusyPointer(false);
    return outcome;
}

JoinOutcome joinOutcome(Outcome outcome, const std::string& rebuiltPath = "") {
    JoinOutcome joined;
    static_cast<Outcome&>(joined) = std::move(outcome);
    joined.rebuiltPath = rebuiltPath;
    return joined;
}

// Copies the set into a temporary file in the rebuilt file's folder and gives it the final
// name only once the length and, when wanted, the CRC-32 have passed; on any other outcome the
// temporary goes and whatever stood at the final name is untouched.
Outcome rebuildUnderTemporaryName(WindowServices& services, const std::string& base, const PartHeader& header, int n,
                                  const std::string& part0, const std::string& rebuiltPath, bool replace,
                                  bool& crcCompared) {
    OpenFile rebuilt;
    if (FileResult error = rebuilt.createTemporaryFor(rebuiltPath, permissionsOf(part0)))
        return Outcome::failed(error->text());
    std::uint32_t crc = 0;
    // A set cut without a checksum has none to compare: no pass over shared blocks for it.
    const bool recorded = header.crcField >= kLowestCrcField;
    Outcome copied = CopyParts(services, base, header.headerLength, n, rebuilt, header.size,
                                   recorded ? &crc : nullptr);
    if (!copied.good()) return copied;
    std::string error = checkRebuiltFile(services, rebuilt, header, crc, crcCompared);
    if (!error.empty()) return Outcome::refused(error);
    if (FileResult failure = rebuilt.commitTemporary(rebuiltPath, replace)) return Outcome::failed(failure->text());
    if (FileResult failure = rebuilt.close()) return Outcome::failed(failure->text());
    return {};
}

}  // namespace

JoinOutcome JoinParts(WindowServices& services, const JoinRequest& request) {
    cancelRequested = false;
    std::string error = CheckPart0(request.part0Path);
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
    const std::optional<std::string> fileName = services.fileNameFor(header->name);
    if (!fileName) return joinOutcome(Outcome::refused(texts::NameNotWritableHere(header->name)));
    const std::string rebuiltPath = folder + *fileName;
    error = checkRebuiltIsNoPart(rebuiltPath, base);
    if (!error.empty()) return joinOutcome(Outcome::refused(error), rebuiltPath);
    // A link or pipe at the name counts too: the join replaces it only when the user agrees.
    bool replaceExisting = EntryExists(rebuiltPath);
    if (replaceExisting && !confirmOverwrite(services, header->name))
        return joinOutcome(Outcome::refused(texts::kUserCancelled), rebuiltPath);

    services.setBusyPointer(true);
    int n = 0;
    error = CheckWholeSet(base, *header, n);
    if (!error.empty()) return finishJoin(services, joinOutcome(Outcome::refused(error), rebuiltPath), false);

    bool crcCompared = false;
    Outcome rebuilt =
        rebuildUnderTemporaryName(services, base, *header, n, part0, rebuiltPath, replaceExisting, crcCompared);
    if (rebuilt.kind == OutcomeKind::cancelled) return finishJoin(services, joinOutcome(rebuilt, rebuiltPath), false);
    if (!rebuilt.good()) return finishJoin(services, joinOutcome(rebuilt, rebuiltPath), true);

    JoinOutcome outcome = joinOutcome({}, rebuiltPath);
    // A set that records a CRC-32 loses its parts only to a rebuilt file that matched it.
    const bool checkable = header->crcField >= kLowestCrcField;
    if (services.option(EngineOption::deleteParts) && (crcCompared || !checkable)) {
        outcome.partsKept = DeleteParts(base, n);
        for (FileError& kept : DeleteRecoveryFiles(base)) outcome.partsKept.push_back(std::move(kept));
    }
    return finishJoin(services, outcome, true);
}

std::vector<FileError> DeleteParts(const std::string& base, int highestPart) {
    std::vector<FileError> kept;
    for (int i = 0; i <= highestPart; ++i) {
        std::string path = PartPath(base, i);
        if (!FileExists(path)) continue;
        if (FileResult error = RemoveFile(path)) kept.push_back(*error);
    }
    return kept;
}

}  // namespace zelvo
