#include "engine/part_set.h"

#include <algorithm>

#include "engine/checksum_reader.h"
#include "engine/chunk_ladder.h"
#include "engine/chunk_step.h"
#include "engine/file_io.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"

namespace zelvo {

namespace {

constexpr int kAbsencesThatEndTheSet = 5;
constexpr int kAbsencesThatEndClearing = 8;

int expectedPartCount(const PartHeader& header) {
    if (header.partSize <= 0 || header.size <= 0) return 1;
    return static_cast<int>(std::min<std::int64_t>((header.size + header.partSize - 1) / header.partSize,
                                                    kHighestPartNumber + 1));
}

// The data bytes parts 0 .. n hold, or the missing-part text for one that cannot be measured.
std::string measureData(const std::string& base, const PartHeader& header, int n, std::int64_t& total) {
    total = std::max<std::int64_t>(FileLength(PartPath(base, 0)) - header.headerLength, 0);
    for (int k = 1; k <= n; ++k) {
        std::int64_t length = FileLength(PartPath(base, k));
        if (length < 0) return texts::MissingPart(PartPath(base, k));
        total += length;
    }
    return "";
}

// Every check that needs no reading of the data: count, gaps, middle lengths, total length.
std::string checkSetOnDisk(const std::string& base, const PartHeader& header, int& n) {
    n = CountDataParts(base);
    std::string error = CheckPartsBeforeCopy(base, n, header.partSize);
    std::int64_t total = 0;
    if (error.empty()) error = measureData(base, header, n, total);
    if (error.empty()) error = CheckRebuiltLength(total, header.size);
    return error;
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
    ChunkStep step(services, ProgressBox::barra, header.size);
    bool cancelled = false;
    for (int k = 0; k <= n; ++k) {
        FileResult error = sumPartData(PartPath(base, k), k == 0 ? header.headerLength : 0, crc, step, cancelled);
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

bool PartPresent(const std::string& base, int k) { return FileExists(PartPath(base, k)); }

int CountDataParts(const std::string& base) {
    int found = 0;
    int absent = 0;
    for (int k = 1; k <= kHighestPartNumber; ++k) {
        if (PartPresent(base, k)) {
            ++found;
        } else if (++absent == kAbsencesThatEndTheSet) {
            break;
        }
    }
    return found;
}

std::string CheckPartsBeforeCopy(const std::string& base, int n, std::int64_t partSize) {
    for (int k = 1; k <= n; ++k)
        if (!PartPresent(base, k)) return texts::MissingPart(PartPath(base, k));
    for (int k = 1; k <= n - 1; ++k) {
        std::string path = PartPath(base, k);
        std::int64_t length = FileLength(path);
        if (length < 0) return texts::MissingPart(path);
        if (length != partSize) return texts::WrongPartLength(path, length);
    }
    return "";
}

std::string CheckRebuiltLength(std::int64_t actualLength, std::int64_t expectedLength) {
    return actualLength == expectedLength ? "" : texts::WrongRebuiltLength(actualLength, expectedLength);
}

std::string ClearOlderParts(const std::string& base) {
    int absent = 0;
    for (int k = 0; k <= kHighestPartNumber; ++k) {
        std::string part = PartPath(base, k);
        if (FileExists(part)) {
            if (!RemoveFile(part)) return "No se puede borrar el archivo [" + part + "]";
        } else if (++absent == kAbsencesThatEndClearing) {
            break;
        }
    }
    return "";
}

std::optional<PartSetReport> InspectPartSet(const std::string& part0Path) {
    if (!CheckPart0Path(part0Path).empty()) return std::nullopt;
    auto header = ReadPartHeader(part0Path);
    if (!header) return std::nullopt;
    PartSetReport report;
    report.header = *header;
    int n = 0;
    report.problem = checkSetOnDisk(PartSetBase(part0Path), *header, n);
    report.partsFound = n + 1;
    report.partsExpected = expectedPartCount(*header);
    return report;
}

Outcome VerifyPartSet(WindowServices& services, const std::string& part0Path) {
    cancelRequested = false;
    std::string error = CheckPart0Path(part0Path);
    if (!error.empty()) return Outcome::refused(error);
    auto header = ReadPartHeader(part0Path);
    if (!header) return Outcome::refused(texts::kCorruptPart0);
    const std::string base = PartSetBase(part0Path);
    int n = 0;
    error = checkSetOnDisk(base, *header, n);
    if (!error.empty()) return Outcome::refused(error);
    if (header->crcField < kLowestCrcField || !services.option(EngineOption::chkCrcJoin)) return {};
    std::uint32_t crc = 0;
    Outcome summed = checksumSet(services, base, *header, n, crc);
    if (!summed.good()) return summed;
    if (CrcFieldValue(crc) != header->crcField) return Outcome::refused(texts::kCrcMismatch);
    return {};
}

}  // namespace zelvo
