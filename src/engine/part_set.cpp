/*
 * Checks part sets on disk and clears an older set before new parts are written. Every check
 * starts from part 0's header: LastPartNumber turns its size and part size into the last part
 * number n. CheckSet then requires that no split is writing the set, that parts 1 to n are regular
 * files, and that each part holds exactly the data length the header implies. VerifyPartSet runs
 * CheckPart0, ReadPartHeader and that check in order. When a CRC is recorded and checkCrc is on,
 * it also checksums every part's data as one stream.
 */
#include "engine/part_set.h"

#include <algorithm>
#include <sys/stat.h>

#include "engine/checksum_reader.h"
#include "engine/chunk_ladder.h"
#include "engine/chunk_step.h"
#include "engine/file_io.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/split_lock.h"

namespace zelvo {

namespace {

// Absences are counted in total, not in a row: with parts 1, 2 and 4 present, CountDataParts stops
// at k = 8 after meeting 3, 5, 6, 7 and 8 absent, and returns 3.
constexpr int kAbsencesThatEndTheSet = 5;

// The entry at path must be a regular file of its own: absent gives the missing-part problem,
// anything else the problem that it is not a file.
SetCheck checkPartEntry(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link is reported as not a regular file.
    if (::lstat(path.c_str(), &info) != 0) return {SetProblem::missingPart, texts::MissingPart(path)};
    if (!S_ISREG(info.st_mode)) return {SetProblem::notRegular, FileError{FileError::Action::notRegular, path}.text()};
    return {};
}

// The data bytes part k must hold in a set of n + 1 parts.
std::int64_t expectedDataLength(const PartHeader& header, int n, int k) {
    // Size 250 with part size 100 gives n = 2: parts 0 and 1 hold 100 bytes each and part 2 holds
    // 250 - 200 = 50.
    if (n == 0) return header.size;
    return k < n ? header.partSize : header.size - header.partSize * n;
}

// Checksums a part's data from offset to its end, read-only, one progress step per piece of at
// most the largest ladder chunk; cancelled when the user cancelled.
FileResult sumPartData(const std::string& path, std::int64_t offset, std::uint32_t& crc, ChunkStep& step,
                       bool& cancelled) {
    ChecksumReader reader;
    if (FileResult error = reader.open(path, offset)) return error;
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
Outcome checksumSet(WindowServices& services, const std::string& base, const PartHeader& header, int n,
                    std::uint32_t& crc) {
    ChunkStep step(services, ProgressBox::join, header.size);
    bool cancelled = false;
    for (int k = 0; k <= n; ++k) {
        // crc runs on from part to part, so the result is the CRC-32 of the data of parts 0 to n
        // in order; part 0 is read from past its header.
        FileResult error = sumPartData(PartPath(base, k), k == 0 ? header.headerLength : 0, crc, step, cancelled);
        if (error) return Outcome::failed(error->text());
        if (cancelled) {
            // The flag is cleared once the cancel is honoured, so the next operation does not
            // start cancelled.
            cancelRequested = false;
            return Outcome::cancelled();
        }
    }
    return {};
}

}  // namespace

// A path must have more than two characters, so a bare ".0" with no base name is rejected.
bool IsPart0Path(const std::string& path) { return path.size() > 2 && path.ends_with(".0"); }

std::string CheckPart0Path(const std::string& part0Path) {
    if (IsPart0Path(part0Path)) return "";
    return "El archivo [" + part0Path + "] no es la parte 0 de un juego de cortes (debe terminar en .0)";
}

std::string PartSetBase(const std::string& part0Path) { return part0Path.substr(0, part0Path.size() - 2); }

std::string CheckPart0(const std::string& part0Path) {
    std::string error = CheckPart0Path(part0Path);
    if (!error.empty()) return error;
    struct stat info {};
    if (::lstat(part0Path.c_str(), &info) != 0) return "No existe el archivo [" + part0Path + "]";
    if (!S_ISREG(info.st_mode)) return FileError{FileError::Action::notRegular, part0Path}.text();
    return "";
}

int LastPartNumber(const PartHeader& header) {
    // A part size of zero or less, a negative size, or more than kMostParts parts gives -1. Size
    // 200 with part size 100 gives (200 - 1) / 100 = 1, so the last part is never empty. Size
    // 100000 with part size 100 gives 999, the highest number allowed.
    if (header.partSize <= 0 || header.size < 0) return -1;
    if (header.size <= header.partSize) return 0;
    const std::int64_t last = (header.size - 1) / header.partSize;
    return last >= kMostParts ? -1 : static_cast<int>(last);
}

SetCheck CheckSet(const std::string& base, const PartHeader& header) {
    const int n = LastPartNumber(header);
    const auto problem = [n](SetProblem kind, std::string text) { return SetCheck{kind, std::move(text), n}; };
    if (n < 0) return problem(SetProblem::corruptHeader, texts::kCorruptPart0);
    // A set a split is still writing is incomplete however it looks at this moment.
    if (PartSetBeingWritten(base))
        return problem(SetProblem::beingWritten, "Un corte está escribiendo ahora las partes [" + PartPath(base, 0) +
                                                     "].\r\n\r\nEspere a que termine antes de pegarlas.");
    // Every entry is checked before any length, so a missing or non-regular part is reported ahead
    // of a wrong length in an earlier part; part 0's entry is not checked here.
    for (int k = 1; k <= n; ++k) {
        SetCheck entry = checkPartEntry(PartPath(base, k));
        if (entry.problem != SetProblem::none) return problem(entry.problem, std::move(entry.text));
    }
    for (int k = 0; k <= n; ++k) {
        const std::string path = PartPath(base, k);
        const std::int64_t offset = k == 0 ? header.headerLength : 0;
        const std::optional<std::int64_t> length = RegularFileLength(path);
        if (!length) return problem(SetProblem::missingPart, texts::MissingPart(path));
        // Part 0's data length is its file length less headerLength. A part that vanished between
        // the two passes counts as missing.
        if (*length - offset != expectedDataLength(header, n, k))
            return problem(SetProblem::wrongLength, texts::WrongPartLength(path, *length));
    }
    return problem(SetProblem::none, "");
}

std::string CheckWholeSet(const std::string& base, const PartHeader& header, int& n) {
    SetCheck check = CheckSet(base, header);
    // n is set whatever the result, and is -1 when the header describes no set.
    n = check.lastPart;
    return std::move(check.text);
}

bool PartPresent(const std::string& base, int k) { return FileExists(PartPath(base, k)); }

int CountDataParts(const std::string& base) {
    int found = 0;
    int absent = 0;
    for (int k = 1; k < kMostParts; ++k) {
        if (PartPresent(base, k)) {
            ++found;
        } else if (++absent == kAbsencesThatEndTheSet) {
            break;
        }
    }
    return found;
}

std::string CheckRebuiltLength(std::int64_t actualLength, std::int64_t expectedLength) {
    return actualLength == expectedLength ? "" : texts::WrongRebuiltLength(actualLength, expectedLength);
}

namespace {

bool isRegularEntry(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The last part number of the older set at base, or -1 when its part 0 does not show itself as
// one (no regular file there, or no header that reads and describes a set).
int olderSetLastPart(const std::string& base) {
    const std::string part0 = PartPath(base, 0);
    if (!isRegularEntry(part0)) return -1;
    std::optional<PartHeader> header = ReadPartHeader(part0);
    return header ? LastPartNumber(*header) : -1;
}

std::string notAnOlderPartText(const std::string& path) {
    return "Ya existe [" + path + "] y no es parte de un juego de cortes anterior: no lo borro.\r\n\r\n"
           "Elija otro nombre o carpeta de destino.";
}

}  // namespace

Outcome ClearOlderParts(const std::string& base, int lastPart) {
    // An older set shows itself only through its own part 0 header. With no such header, olderLast
    // is -1 and any existing entry in the new range is refused.
    const int olderLast = olderSetLastPart(base);
    std::vector<std::string> olderParts;
    // The loop scans first and deletes afterwards, so a refusal leaves every file in place.
    // Example: new last part 3 and older last part 1: regular .0 and .1 are queued, while an
    // existing .2 or .3 is refused.
    for (int k = 0; k <= std::max(lastPart, olderLast); ++k) {
        const std::string part = PartPath(base, k);
        if (!EntryExists(part)) continue;
        if (k <= olderLast && isRegularEntry(part)) {
            olderParts.push_back(part);
        } else if (k <= lastPart) {
            return Outcome::refused(notAnOlderPartText(part));
        }
    }
    for (const std::string& part : olderParts)
        if (::unlink(part.c_str()) != 0) return Outcome::failed(LastError(FileError::Action::remove, part).text());
    return {};
}

std::optional<PartSetReport> InspectPartSet(const std::string& part0Path) {
    // The result is empty only when part 0's path is wrong or part 0 is not a regular file; an
    // unreadable header still gives a report.
    if (!CheckPart0(part0Path).empty()) return std::nullopt;
    const std::string base = PartSetBase(part0Path);
    PartSetReport report;
    report.header = ReadPartHeader(part0Path);
    if (!report.header) {
        report.status = SetProblem::corruptHeader;
        report.problem = texts::kCorruptPart0;
        // With no usable header the expected count is left unset, and the found count is the data
        // parts counted up to the fifth absence, plus one for part 0.
        report.partsFound = CountDataParts(base) + 1;
        return report;
    }
    const SetCheck check = CheckSet(base, *report.header);
    report.status = check.problem;
    report.problem = check.text;
    if (check.lastPart < 0) {
        report.partsFound = CountDataParts(base) + 1;
        return report;
    }
    report.partsExpected = check.lastPart + 1;
    // Only parts 0 to n that exist are counted, so a set with one part missing reports n of n + 1.
    for (int k = 0; k <= check.lastPart; ++k) report.partsFound += PartPresent(base, k) ? 1 : 0;
    return report;
}

Outcome VerifyPartSet(WindowServices& services, const std::string& part0Path) {
    // Cleared first so that a cancel left over from an earlier operation does not stop this one.
    cancelRequested = false;
    std::string error = CheckPart0(part0Path);
    if (!error.empty()) return Outcome::refused(error);
    auto header = ReadPartHeader(part0Path);
    if (!header) return Outcome::refused(texts::kCorruptPart0);
    const std::string base = PartSetBase(part0Path);
    int n = 0;
    error = CheckWholeSet(base, *header, n);
    if (!error.empty()) return Outcome::refused(error);
    // A field below 700 records no CRC, so in that case, or with the option off, the length checks
    // are the whole verification.
    if (header->crcField < kLowestCrcField || !services.option(EngineOption::checkCrc)) return {};
    std::uint32_t crc = 0;
    Outcome summed = checksumSet(services, base, *header, n, crc);
    if (!summed.good()) return summed;
    // The stored field is the CRC's absolute value, so the computed CRC is compared through the
    // same CrcFieldValue.
    if (CrcFieldValue(crc) != header->crcField) return Outcome::refused(texts::kCrcMismatch);
    return {};
}

}  // namespace zelvo
