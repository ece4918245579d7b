#include "engine/part_format.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>
#include <vector>

#include "engine/chunk_ladder.h"
#include "engine/crc32.h"
#include "engine/file_io.h"
#include "engine/join_checks.h"
#include "engine/result_texts.h"
#include "engine/shared_values.h"
#include "engine/windows1252.h"
#include "engine/path_helpers.h"

namespace zelvo {

namespace {

constexpr std::size_t kFirstMarkerSearchStart = 9;

// A size field: 1 to 10 decimal digits, a value that fits a signed 32-bit integer.
std::optional<std::int32_t> parseSizeField(const std::string& field) {
    if (field.empty() || field.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A name field names the rebuilt file inside the chosen folder: it must be a plain, non-blank
// file name.
bool isPlainFileName(const std::string& field) {
    if (field.find_first_not_of(' ') == std::string::npos) return false;
    if (field == "." || field == "..") return false;
    return field.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::int32_t littleEndianInt32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

// Reads up to limit bytes from the start of a file; an unreadable file gives nothing.
std::string readFirstBytes(const std::string& path, std::size_t limit) {
    OpenFile file;
    if (!file.openForReading(path).empty()) return "";
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    if (!readUpTo(file, bytes.data(), limit, got).empty() || !file.close().empty()) return "";
    bytes.resize(got);
    return bytes;
}

}  // namespace

std::string PartPath(const std::string& base, int k) { return base + "." + std::to_string(k); }

std::int32_t CrcFieldValue(std::uint32_t crc32) {
    auto value = static_cast<std::int32_t>(crc32);
    if (value == std::numeric_limits<std::int32_t>::min()) return value;
    return value < 0 ? -value : value;
}

std::string BuildPartHeader(std::int32_t crcField, const std::string& name, std::int32_t size,
                            std::int32_t partSize) {
    std::string header = kPartMarker;
    auto crcBits = static_cast<std::uint32_t>(crcField);
    for (int i = 0; i < 4; ++i) header += static_cast<char>((crcBits >> (8 * i)) & 0xFF);
    header += kPartMarker;
    header += ToWindows1252(name);
    header += kPartMarker;
    header += std::to_string(size);
    header += kPartMarker;
    header += std::to_string(partSize);
    header += kPartMarker;
    return header;
}

std::optional<PartHeader> ParsePartHeader(const std::string& firstBytes) {
    std::string text = firstBytes.substr(0, kHeaderSearchLength);
    std::array<std::size_t, 4> markers{};
    std::size_t from = kFirstMarkerSearchStart;
    for (auto& marker : markers) {
        marker = text.find(kPartMarker, from);
        if (marker == std::string::npos) return std::nullopt;
        from = marker + kPartMarkerLength;
    }
    auto field = [&](int i) {
        std::size_t start = markers[i] + kPartMarkerLength;
        return text.substr(start, markers[i + 1] - start);
    };
    std::string name = field(0);
    auto size = parseSizeField(field(1));
    auto partSize = parseSizeField(field(2));
    if (!isPlainFileName(name) || !size || !partSize) return std::nullopt;

    PartHeader header;
    header.crcField = littleEndianInt32(text, static_cast<std::size_t>(kCrcFieldOffset));
    header.name = FromWindows1252(name);
    header.size = *size;
    header.partSize = *partSize;
    header.headerLength = static_cast<std::int64_t>(from);
    return header;
}

std::optional<PartHeader> ReadPartHeader(const std::string& part0Path) {
    return ParsePartHeader(readFirstBytes(part0Path, kHeaderSearchLength));
}

namespace {

std::string englishPartLength(int k, std::int64_t length, std::int64_t expected, const char* what) {
    return "part " + std::to_string(k) + " has " + std::to_string(length) + what + ", expected " +
           std::to_string(expected);
}

// What is wrong with a part set whose header was read, in the order a join meets it.
std::string partSetStatus(const std::string& base, const PartHeader& header, int n, int expected) {
    for (int k = 1; k <= n; ++k)
        if (!FileExists(PartPath(base, k))) return "missing part " + std::to_string(k);
    if (n + 1 < expected) return "missing part " + std::to_string(n + 1);
    if (n + 1 > expected) return "unexpected part " + std::to_string(expected);
    std::int64_t part0Data = FileLength(PartPath(base, 0)) - header.headerLength;
    if (n > 0 && part0Data != header.partSize)
        return englishPartLength(0, part0Data, header.partSize, " data bytes");
    std::int64_t total = part0Data;
    for (int k = 1; k <= n; ++k) {
        std::int64_t length = FileLength(PartPath(base, k));
        if (length < 0) return "missing part " + std::to_string(k);
        if (k < n && length != header.partSize)
            return englishPartLength(k, length, header.partSize, " bytes");
        total += length;
    }
    if (total != header.size)
        return "the parts hold " + std::to_string(total) + " data bytes, expected " + std::to_string(header.size);
    return "complete";
}

int expectedPartCount(const PartHeader& header) {
    if (header.partSize <= 0 || header.size <= 0) return 1;
    std::int64_t count = (static_cast<std::int64_t>(header.size) + header.partSize - 1) / header.partSize;
    return static_cast<int>(count);
}

// Reads a part's data from offset to its end, adding it to crc and total; honours cancel.
std::string sumPartData(WindowServices& services, const std::string& path, std::int64_t offset,
                        std::uint32_t& crc, std::int64_t& total, std::int64_t expectedTotal,
                        std::vector<unsigned char>& buffer) {
    OpenFile file;
    std::string error = file.openForReading(path);
    if (!error.empty()) return error;
    if (::lseek(file.fd(), static_cast<off_t>(offset), SEEK_SET) < 0) return readFailedText(path);
    for (;;) {
        std::size_t got = 0;
        error = readUpTo(file, buffer.data(), buffer.size(), got);
        if (!error.empty()) return error;
        if (got == 0) break;
        crc = crc32Update(crc, buffer.data(), got);
        total += static_cast<std::int64_t>(got);
        services.copyProgress(static_cast<std::uint64_t>(total),
                              static_cast<std::uint64_t>(std::max<std::int64_t>(expectedTotal, 0)));
        services.handlePendingEvents();
        if (cancelRequested) {
            cancelRequested = false;
            return kCancelledText;
        }
    }
    return file.close();
}

}  // namespace

std::optional<PartSetReport> InspectPartSet(const std::string& part0Path) {
    if (!CheckPart0Path(part0Path).empty()) return std::nullopt;
    auto header = ReadPartHeader(part0Path);
    if (!header) return std::nullopt;
    std::string base = PartSetBase(part0Path);
    PartSetReport report;
    report.header = *header;
    int n = CountDataParts(base);
    report.partsFound = n + 1;
    report.partsExpected = expectedPartCount(*header);
    report.status = partSetStatus(base, *header, n, report.partsExpected);
    return report;
}

std::string VerifyPartSet(WindowServices& services, const std::string& part0Path) {
    cancelRequested = false;
    std::string error = CheckPart0Path(part0Path);
    if (!error.empty()) return error;
    auto header = ReadPartHeader(part0Path);
    if (!header) return kCorruptText;
    std::string base = PartSetBase(part0Path);
    int n = CountDataParts(base);
    error = CheckNoGaps(base, n);
    if (error.empty()) error = CheckMiddlePartLengths(base, n, header->partSize);
    if (!error.empty()) return error;

    std::vector<unsigned char> buffer(static_cast<std::size_t>(kLargestChunk));
    std::uint32_t crc = 0;
    std::int64_t total = 0;
    for (int k = 0; k <= n && error.empty(); ++k) {
        std::string path = PartPath(base, k);
        if (k > 0 && !FileExists(path)) return MissingPartText(base, k);
        error = sumPartData(services, path, k == 0 ? header->headerLength : 0, crc, total, header->size, buffer);
    }
    if (error.empty()) error = CheckRebuiltLength(total, header->size);
    // As in the join, chkCrcJoin is read once the data have been read.
    if (error.empty() && header->crcField >= kLowestCrcField && services.option(EngineOption::chkCrcJoin) &&
        CrcFieldValue(crc) != header->crcField)
        error = kCrcMismatchText;
    return error.empty() ? "OK" : error;
}

}  // namespace zelvo
