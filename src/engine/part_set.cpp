#include "engine/part_set.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/checksum_reader.h"
#include "engine/chunk_ladder.h"
#include "engine/chunk_step.h"
#include "engine/file_io.h"
#include "engine/name_folding.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/split_lock.h"
#include "engine/text_helpers.h"

namespace zelvo {

namespace {

constexpr int kAbsencesThatEndTheSet = 5;

// The entry of part k must be a regular file of its own: absent gives the missing-part problem,
// anything else the problem that it is not a file.
SetCheck checkPartEntry(const SetForReading& set, int k) {
    const auto info = set.folder.entry(set.partName(k));
    if (!info) return {SetProblem::missingPart, texts::MissingPart(set.partPath(k))};
    if (!S_ISREG(info->st_mode))
        return {SetProblem::notRegular, FileError{FileError::Action::notRegular, set.partPath(k)}.text()};
    return {};
}

// Checksums a part's data from offset to its end, read-only, one progress step per piece of at
// most the largest ladder chunk; cancelled when the user cancelled.
FileResult sumPartData(const SetForReading& set, int k, std::int64_t offset, std::uint32_t& crc, ChunkStep& step,
                       bool& cancelled) {
    ChecksumReader reader;
    if (FileResult error = reader.open(set.folder, set.partName(k), offset)) return error;
    for (;;) {
        std::size_t got = 0;
        if (FileResult error = reader.next(static_cast<std::size_t>(kLargestChunk), crc, got)) return error;
        if (got == 0) break;
        if (!step(static_cast<std::int64_t>(got))) {
            cancelled = true;
            return std::nullopt;
        }
    }
    return reader.close();
}

// The CRC-32 of the data of parts 0 .. n, read chunk by chunk with progress and cancel.
Outcome checksumSet(WindowServices& services, const SetForReading& set, int n, std::uint32_t& crc) {
    const PartHeader& header = set.header;
    ChunkStep step(services, ProgressBox::join, header.size);
    bool cancelled = false;
    for (int k = 0; k <= n; ++k) {
        FileResult error = sumPartData(set, k, k == 0 ? header.headerLength : 0, crc, step, cancelled);
        if (error) return Outcome::failed(error->text());
        if (cancelled) {
            cancelRequested = false;
            return Outcome::cancelled();
        }
    }
    return {};
}

}  // namespace

bool IsPart0Path(const std::string& path) { return path.size() > 2 && path.ends_with(".0"); }

std::string CheckPart0Path(const std::string& part0Path) {
    if (IsPart0Path(part0Path)) return "";
    return "El archivo [" + part0Path + "] no es la parte 0 de un juego de cortes (debe terminar en .0)";
}

std::string PartSetBase(const std::string& part0Path) { return part0Path.substr(0, part0Path.size() - 2); }

std::string CheckPart0(const std::string& givenPath) {
    std::string error = CheckPart0Path(givenPath);
    if (!error.empty()) return error;
    const std::string part0Path = ShownPath(givenPath);
    struct stat info {};
    if (::lstat(part0Path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return "No existe el archivo [" + part0Path + "]";
        return LastError(FileError::Action::open, part0Path).text();
    }
    if (!S_ISREG(info.st_mode)) return FileError{FileError::Action::notRegular, part0Path}.text();
    OpenFile part0;
    if (FileResult failure = part0.openRegularForReading(part0Path)) return failure->text();
    return "";
}

std::string ShownPath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    if (absolute.empty()) return path;
    // Only "." steps go: "a/link/.." need not be "a", so ".." stays for the kernel to follow.
    std::filesystem::path shown;
    for (const auto& step : absolute)
        if (step != ".") shown /= step;
    return shown.string();
}

std::string OpenSetForReading(const std::string& part0Path, SetForReading& set) {
    std::string error = CheckPart0Path(part0Path);
    if (!error.empty()) return error;
    const std::string part0 = ShownPath(part0Path);
    if (FileResult failure = set.folder.open(FolderOf(part0))) return failure->text();
    const std::string name = FileNameOf(part0);
    set.baseName = PartSetBase(name);
    if (FileResult failure = set.part0.openRegularForReading(set.folder, name)) {
        if (failure->number == ENOENT) return "No existe el archivo [" + part0 + "]";
        return failure->text();
    }
    set.beingWritten = LockForReading(set.part0) == SetLock::splitWriting;
    std::optional<PartHeader> header;
    if (FileResult failure = ReadPartHeaderFrom(set.part0, header)) return failure->text();
    set.corruptHeader = !header;
    if (!header) return texts::kCorruptPart0;
    set.header = *header;
    return "";
}

int LastPartNumber(const PartHeader& header) {
    if (header.partSize <= 0 || header.size < 0) return -1;
    if (header.size <= header.partSize) return 0;
    const std::int64_t last = (header.size - 1) / header.partSize;
    return last >= kMostParts ? -1 : static_cast<int>(last);
}

std::int64_t ExpectedDataLength(const PartHeader& header, int n, int k) {
    if (n == 0) return header.size;
    return k < n ? header.partSize : header.size - header.partSize * n;
}

SetCheck CheckSet(const SetForReading& set) {
    const PartHeader& header = set.header;
    const int n = LastPartNumber(header);
    const auto problem = [n](SetProblem kind, std::string text) { return SetCheck{kind, std::move(text), n}; };
    if (n < 0) return problem(SetProblem::corruptHeader, texts::kCorruptPart0);
    // A set a split is still writing is incomplete however it looks at this moment.
    if (set.beingWritten)
        return problem(SetProblem::beingWritten, "Un corte está escribiendo ahora las partes [" + set.partPath(0) +
                                                     "].\r\n\r\nEspere a que termine antes de pegarlas.");
    for (int k = 1; k <= n; ++k) {
        SetCheck entry = checkPartEntry(set, k);
        if (entry.problem != SetProblem::none) return problem(entry.problem, std::move(entry.text));
    }
    for (int k = 0; k <= n; ++k) {
        const std::int64_t offset = k == 0 ? header.headerLength : 0;
        const auto info = set.folder.entry(set.partName(k));
        if (k > 0 && !info) return problem(SetProblem::missingPart, texts::MissingPart(set.partPath(k)));
        const std::int64_t length =
            k == 0 ? RegularFileLength(set.part0).value_or(-1) : static_cast<std::int64_t>(info->st_size);
        if (length - offset != ExpectedDataLength(header, n, k))
            return problem(SetProblem::wrongLength, texts::WrongPartLength(set.partPath(k), length));
    }
    return problem(SetProblem::none, "");
}

std::string CheckWholeSet(const SetForReading& set, int& n) {
    SetCheck check = CheckSet(set);
    n = check.lastPart;
    return std::move(check.text);
}

bool PartPresent(const SetForReading& set, int k) { return set.folder.hasRegularFile(set.partName(k)); }

int CountDataParts(const SetForReading& set) {
    int found = 0;
    int absent = 0;
    for (int k = 1; k < kMostParts; ++k) {
        if (PartPresent(set, k)) {
            ++found;
        } else if (++absent == kAbsencesThatEndTheSet) {
            break;
        }
    }
    return found;
}

std::string CheckNameFits(const Folder& folder, const std::string& name) {
    const long longest = folder.longestName();
    if (longest == 0 || name.size() <= static_cast<std::size_t>(longest)) return "";
    return "El nombre del archivo a recrear [" + EscapedName(name) + "] tiene " + std::to_string(name.size()) +
           " bytes y la carpeta [" + folder.path() + "] admite hasta " + std::to_string(longest) +
           ": no se puede crear ahí.";
}

std::string CheckRebuiltLength(std::int64_t actualLength, std::int64_t expectedLength) {
    return actualLength == expectedLength ? "" : texts::WrongRebuiltLength(actualLength, expectedLength);
}

namespace {

std::string notAnOlderPartText(const std::string& path) {
    return "Ya existe [" + path + "] y no es parte de un juego de cortes anterior: no lo borro.\r\n\r\n"
           "Elija otro nombre o carpeta de destino.";
}

std::string notOfTheOlderSetText(const std::string& path, const std::string& part0) {
    return "Ya existe [" + path + "] y no es parte del juego de cortes anterior [" + part0 +
           "] (otro dueño u otra longitud): no lo borro.\r\n\r\nElija otro nombre o carpeta de destino.";
}

// An older set found at the new set's names: its last part number (from part 0's header) and
// the parts of it that are there.
struct OlderSet {
    int last = -1;
    std::vector<int> present;
};

// Whether the older set whose part 0 is open in part0 is provably one the split may clear (see
// ClearOlderParts); empty when it is, else the refusal.
std::string checkOlderSet(const NewSet& set, const OpenFile& part0, const PartHeader& header, OlderSet& older) {
    struct stat part0Info {};
    if (::fstat(part0.fd(), &part0Info) != 0) return LastError(FileError::Action::read, part0.path()).text();
    const uid_t owner = part0Info.st_uid;
    if (owner != ::geteuid() && owner != set.sourceOwner)
        return "Ya existe el juego de cortes [" + part0.path() + "] de otro usuario: no lo borro.\r\n\r\n"
               "Elija otro nombre o carpeta de destino.";
    std::vector<std::int64_t> lengths;
    for (int k = 0; k <= older.last; ++k) {
        const auto info = k == 0 ? std::optional<struct stat>(part0Info) : set.folder.entry(PartPath(set.baseName, k));
        if (!info) continue;
        const std::string path = set.folder.pathOf(PartPath(set.baseName, k));
        if (!S_ISREG(info->st_mode)) return notAnOlderPartText(path);
        if (info->st_uid != owner) return notOfTheOlderSetText(path, part0.path());
        older.present.push_back(k);
        lengths.push_back(static_cast<std::int64_t>(info->st_size) - (k == 0 ? header.headerLength : 0));
    }
    // Every part there holds what the header gives it; only the last one there may hold less, as
    // a split stopped in the middle leaves it.
    for (std::size_t i = 0; i < older.present.size(); ++i) {
        const int k = older.present[i];
        const std::int64_t expected = ExpectedDataLength(header, older.last, k);
        const bool lastThere = i + 1 == older.present.size();
        if (lengths[i] == expected || (lastThere && lengths[i] >= 0 && lengths[i] < expected)) continue;
        return notOfTheOlderSetText(set.folder.pathOf(PartPath(set.baseName, k)), part0.path());
    }
    return "";
}

// The refusal when the source is one of the names the split writes (0 .. lastPart) or clears:
// the same file, or, in the same folder, a name that differs at most in case.
std::string checkSourceIsNoPart(const NewSet& set, const OlderSet& older) {
    std::vector<int> touched;
    for (int k = 0; k <= set.lastPart; ++k) touched.push_back(k);
    touched.insert(touched.end(), older.present.begin(), older.present.end());
    for (int k : touched) {
        const std::string name = PartPath(set.baseName, k);
        if (!set.sourceNameHere.empty() && set.sourceNameHere != name && SameNameIgnoringCase(set.sourceNameHere, name))
            return texts::NamesDifferOnlyInCase(set.folder.pathOf(set.sourceNameHere), set.folder.pathOf(name));
        // Links followed: a link to the source among the names is the source too.
        struct stat info {};
        const bool sameFile = ::fstatat(set.folder.fd(), name.c_str(), &info, 0) == 0 &&
                              info.st_dev == set.sourceDevice && info.st_ino == set.sourceInode;
        if (sameFile || set.sourceNameHere == name)
            return "El archivo a cortar no puede ser una de sus propias partes:\r\n" + set.folder.pathOf(name) +
                   "\r\n\r\nElija otro nombre o carpeta de destino.";
    }
    return "";
}

}  // namespace

Outcome ClearOlderParts(const NewSet& set, OpenFile& olderPart0) {
    const Folder& folder = set.folder;
    const std::string part0Name = PartPath(set.baseName, 0);
    OlderSet older;
    if (folder.hasRegularFile(part0Name) && !olderPart0.openRegularForReading(folder, part0Name)) {
        switch (LockForClearing(olderPart0)) {
        case SetLock::splitWriting:
            return Outcome::refused(texts::SetBeingWritten(olderPart0.path()));
        case SetLock::beingRead:
            return Outcome::refused("Se están pegando o comprobando ahora las partes [" + olderPart0.path() +
                                    "].\r\n\r\nEspere a que termine o elija otro nombre o carpeta de destino.");
        case SetLock::taken:
        case SetLock::notKept: break;
        }
        std::optional<PartHeader> header;
        if (!ReadPartHeaderFrom(olderPart0, header) && header) older.last = LastPartNumber(*header);
        if (older.last >= 0) {
            std::string refusal = checkOlderSet(set, olderPart0, *header, older);
            if (!refusal.empty()) return Outcome::refused(refusal);
        }
    }
    std::string refusal = checkSourceIsNoPart(set, older);
    if (!refusal.empty()) return Outcome::refused(refusal);
    for (int k = 0; k <= set.lastPart; ++k) {
        const std::string name = PartPath(set.baseName, k);
        const bool olderPart = std::find(older.present.begin(), older.present.end(), k) != older.present.end();
        if (!olderPart && folder.has(name)) return Outcome::refused(notAnOlderPartText(folder.pathOf(name)));
    }
    for (int k : older.present)
        if (FileResult error = folder.remove(PartPath(set.baseName, k))) return Outcome::failed(error->text());
    return {};
}

std::optional<PartSetReport> InspectPartSet(const std::string& part0Path) {
    SetForReading set;
    const std::string refusal = OpenSetForReading(part0Path, set);
    PartSetReport report;
    if (set.corruptHeader) {
        report.status = SetProblem::corruptHeader;
        report.problem = texts::kCorruptPart0;
        report.partsFound = CountDataParts(set) + 1;
        return report;
    }
    if (!refusal.empty()) return std::nullopt;
    report.header = set.header;
    const SetCheck check = CheckSet(set);
    report.status = check.problem;
    report.problem = check.text;
    if (check.lastPart < 0) {
        report.partsFound = CountDataParts(set) + 1;
        return report;
    }
    report.partsExpected = check.lastPart + 1;
    for (int k = 0; k <= check.lastPart; ++k) report.partsFound += PartPresent(set, k) ? 1 : 0;
    return report;
}

Outcome VerifyPartSet(WindowServices& services, const std::string& part0Path) {
    cancelRequested = false;
    SetForReading set;
    std::string error = OpenSetForReading(part0Path, set);
    if (!error.empty()) return Outcome::refused(error);
    int n = 0;
    error = CheckWholeSet(set, n);
    if (error.empty()) error = CheckNameFits(set.folder, set.header.name);
    if (!error.empty()) return Outcome::refused(error);
    if (set.header.crcField < kLowestCrcField || !services.option(EngineOption::checkCrc)) return {};
    std::uint32_t crc = 0;
    Outcome summed = checksumSet(services, set, n, crc);
    if (!summed.good()) return summed;
    if (CrcFieldValue(crc) != set.header.crcField) return Outcome::refused(texts::kCrcMismatch);
    return {};
}

}  // namespace zelvo
