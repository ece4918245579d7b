#include "engine/join.h"

#include <algorithm>
#include <sys/stat.h>

#include "engine/ask_destination_folder.h"
#include "engine/draw_progress.h"
#include "engine/copy_parts.h"
#include "engine/file_io.h"
#include "engine/folder.h"
#include "engine/name_folding.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/recovery.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/text_helpers.h"

namespace zelvo {

namespace {

// The folder of the rebuilt file, opened; the result text when there is none.
std::string chooseFolder(WindowServices& services, const SetForReading& set, Folder& folder) {
    if (services.option(EngineOption::rebuildBesideParts)) {
        if (FileResult error = folder.openSame(set.folder)) return error->text();
        return folder.canWrite() ? "" : texts::kCannotWriteThere;
    }
    const std::string chosen = AskDestinationFolder(services);
    if (TrimBlanks(chosen).empty()) return texts::kNoDestination;
    if (FileResult error = folder.open(chosen)) return error->text();
    return "";
}

// The refusal when the rebuilt file would be one of the parts the join reads: the same name in
// the same folder, however either is spelled, a name that differs from a part's only in case
// (one file on FAT, exFAT, NTFS), or the same file under another name.
std::string checkRebuiltIsNoPart(const Folder& folder, const std::string& name, const SetForReading& set, int n) {
    const bool sameFolder = SameFolder(folder, set.folder);
    const auto rebuilt = folder.entry(name);
    for (int k = 0; k <= n; ++k) {
        const std::string part = set.partName(k);
        const auto partInfo = set.folder.entry(part);
        const bool sameFile = rebuilt && partInfo && rebuilt->st_dev == partInfo->st_dev &&
                              rebuilt->st_ino == partInfo->st_ino && !S_ISLNK(rebuilt->st_mode);
        if (sameFolder && name != part && SameNameIgnoringCase(name, part))
            return texts::NamesDifferOnlyInCase(folder.pathOf(name), set.partPath(k));
        if ((sameFolder && name == part) || sameFile)
            return "El archivo a recrear [" + folder.pathOf(EscapedName(name)) +
                   "] es una de las partes que debo leer.\r\nElija otra carpeta de destino.";
    }
    return "";
}

// The refusal when the rebuilt file is larger than the destination's file system holds.
std::string checkFileFits(const Folder& folder, std::int64_t size) {
    const std::int64_t largest = folder.largestFile();
    if (size <= largest) return "";
    return "El archivo a recrear mide " + GroupThousands(std::to_string(size)) +
           " bytes y el sistema de archivos de [" + folder.path() + "] (FAT32) admite archivos de hasta " +
           GroupThousands(std::to_string(largest)) + " bytes (4 GiB menos 1).\r\nElija otra carpeta de destino.";
}

// Part 0's permission bits, which the rebuilt file takes (less the umask).
mode_t permissionsOf(const OpenFile& part0) {
    struct stat info {};
    return ::fstat(part0.fd(), &info) == 0 ? (info.st_mode & 0777) : 0600;
}

// Asks whether to replace an existing rebuilt file; true when the user said Yes.
bool confirmOverwrite(WindowServices& services, const std::string& name) {
    services.hideMainWindow();
    Answer answer = services.showMessage(MessageKind::confirmOverwrite, texts::OverwriteQuestion(name),
                                         BoxButtons::yesNo, BoxIcon::question, texts::kConfirmTitle);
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

// Copies the set into a temporary file in the destination folder and gives it the final name
// (name) only once the length and, when wanted, the CRC-32 have passed; on any other outcome the
// temporary goes and whatever stood at the final name is untouched.
Outcome rebuildUnderTemporaryName(WindowServices& services, SetForReading& set, int n, const Folder& folder,
                                  const std::string& name, bool replace, bool& crcCompared) {
    OpenFile rebuilt;
    if (FileResult error = rebuilt.createTemporaryIn(folder, name, permissionsOf(set.part0)))
        return Outcome::failed(error->text());
    std::uint32_t crc = 0;
    // A set cut without a checksum has none to compare: no pass over shared blocks for it.
    const bool recorded = set.header.crcField >= kLowestCrcField;
    Outcome copied = CopyParts(services, set, n, rebuilt, recorded ? &crc : nullptr);
    if (!copied.good()) return copied;
    std::string error = checkRebuiltFile(services, rebuilt, set.header, crc, crcCompared);
    if (!error.empty()) return Outcome::refused(error);
    if (FileResult failure = rebuilt.commitTemporary(replace)) return Outcome::failed(failure->text());
    if (FileResult failure = rebuilt.close()) return Outcome::failed(failure->text());
    return {};
}

// The checks of the destination before anything is asked or written: the rebuilt file (named
// name there) is no part, its name fits the folder, its size the file system.
std::string checkDestination(const Folder& folder, const SetForReading& set, const std::string& name) {
    const int n = std::max(LastPartNumber(set.header), 0);
    std::string error = checkRebuiltIsNoPart(folder, name, set, n);
    if (error.empty()) error = CheckNameFits(folder, name);
    if (error.empty()) error = checkFileFits(folder, set.header.size);
    return error;
}

}  // namespace

JoinOutcome JoinParts(WindowServices& services, const JoinRequest& request) {
    cancelRequested = false;
    SetForReading set;
    std::string error = OpenSetForReading(request.part0Path, set);
    if (error == texts::kCorruptPart0) return finishJoin(services, joinOutcome(Outcome::refused(error)), false);
    if (!error.empty()) return joinOutcome(Outcome::refused(error));

    Folder folder;
    error = chooseFolder(services, set, folder);
    if (!error.empty()) return joinOutcome(Outcome::refused(error));
    const std::optional<std::string> fileName = services.fileNameFor(set.header.name);
    if (!fileName) return joinOutcome(Outcome::refused(texts::NameNotWritableHere(set.header.name)));
    const std::string& name = *fileName;
    const std::string rebuiltPath = folder.pathOf(name);
    error = checkDestination(folder, set, name);
    if (!error.empty()) return joinOutcome(Outcome::refused(error), rebuiltPath);
    // A link or pipe at the name counts too: the join replaces it only when the user agrees.
    bool replaceExisting = folder.has(name);
    if (replaceExisting && !confirmOverwrite(services, set.header.name))
        return joinOutcome(Outcome::refused(texts::kUserCancelled), rebuiltPath);

    services.setBusyPointer(true);
    int n = 0;
    error = CheckWholeSet(set, n);
    if (!error.empty()) return finishJoin(services, joinOutcome(Outcome::refused(error), rebuiltPath), false);

    bool crcCompared = false;
    Outcome rebuilt = rebuildUnderTemporaryName(services, set, n, folder, name, replaceExisting, crcCompared);
    if (rebuilt.kind == OutcomeKind::cancelled) return finishJoin(services, joinOutcome(rebuilt, rebuiltPath), false);
    if (!rebuilt.good()) return finishJoin(services, joinOutcome(rebuilt, rebuiltPath), true);

    JoinOutcome outcome = joinOutcome({}, rebuiltPath);
    // A set that records a CRC-32 loses its parts only to a rebuilt file that matched it.
    const bool checkable = set.header.crcField >= kLowestCrcField;
    if (services.option(EngineOption::deleteParts) && (crcCompared || !checkable)) {
        outcome.partsKept = DeleteParts(set, n);
        for (FileError& kept : DeleteRecoveryFiles(set.folder.pathOf(set.baseName))) outcome.partsKept.push_back(std::move(kept));
    }
    return finishJoin(services, outcome, true);
}

std::vector<FileError> DeleteParts(const SetForReading& set, int highestPart) {
    std::vector<FileError> kept;
    for (int i = 0; i <= highestPart; ++i) {
        if (!PartPresent(set, i)) continue;
        if (FileResult error = set.folder.remove(set.partName(i))) kept.push_back(*error);
    }
    return kept;
}

}  // namespace zelvo
