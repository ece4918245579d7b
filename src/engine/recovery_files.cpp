/*
 * Reads PAR 2.0 files from their 64-byte packet headers and a few body bytes, never the recovery
 * data, and groups the files named after a part set into recovery sets. par2FilesNamedAfter lists
 * the candidates in name order and parses each with ReadPar2File, which walks the packets one by
 * one through readPacket. FindRecoveryFiles keeps the set id of the first candidate that describes
 * only this set's parts and merges every file with that id. RecoveryFilesOfAnySet keeps every such
 * id, so that files of older sets can be cleared too.
 */
#include "engine/recovery_files.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "engine/file_io.h"
#include "engine/part_format.h"
#include "engine/path_helpers.h"

namespace zelvo {
namespace {

constexpr std::size_t kPacketHeaderLength = 64;
constexpr char kPacketMarker[] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
constexpr char kMainType[] = "PAR 2.0\0Main\0\0\0\0";
constexpr char kFileDescriptionType[] = "PAR 2.0\0FileDesc";
constexpr char kRecoveryBlockType[] = "PAR 2.0\0RecvSlic";
constexpr std::size_t kTypeLength = 16;
// A file description is 56 bytes and a name; longer packets of that type are not ours to read.
constexpr std::uint64_t kLargestDescription = kPacketHeaderLength + 56 + 4096;

// Assembles count bytes, lowest first. For example, bytes {0x40, 0x01} with count 2 give 0x0140,
// which is 320, as i runs from 1 down to 0.
std::uint64_t littleEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The 16-byte packet type starts at header offset 48, after the marker, length and set id fields.
bool isType(const unsigned char* header, const char* type) { return std::memcmp(header + 48, type, kTypeLength) == 0; }

// Reads the body of the packet at offset (length bytes in all) into body.
bool readBody(OpenFile& file, std::int64_t offset, std::uint64_t length, std::string& body) {
    // Every caller passes a length of at least one header, so the subtraction cannot wrap. A
    // shorter length reads only the start of a body.
    body.resize(length - kPacketHeaderLength);
    if (::lseek(file.fd(), offset + static_cast<std::int64_t>(kPacketHeaderLength), SEEK_SET) < 0) return false;
    return !readFully(file, body.data(), body.size());
}

// Body bytes 48 to 55 hold the file's length, and the name starts at byte 56, padded with NULs
// that are cut off here. A body under 56 bytes adds neither value, which keeps names and lengths
// paired.
void readDescription(const std::string& body, Par2File& par2) {
    if (body.size() < 56) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    std::string name = body.substr(56);
    name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
    par2.fileNames.push_back(name);
    par2.fileLengths.push_back(static_cast<std::int64_t>(littleEndian(bytes + 48, 8)));
}

// Reads the packet at offset into par2; its length, or 0 when no packet starts there.
std::uint64_t readPacket(OpenFile& file, std::int64_t offset, std::int64_t fileLength, Par2File& par2) {
    unsigned char header[kPacketHeaderLength];
    // readFully yields an error, empty on success, so a short read ends the walk.
    if (::lseek(file.fd(), offset, SEEK_SET) < 0 || readFully(file, header, sizeof header)) return 0;
    if (std::memcmp(header, kPacketMarker, sizeof kPacketMarker) != 0) return 0;
    const std::uint64_t length = littleEndian(header + 8, 8);
    // A length under one header, not a multiple of 4, or reaching past the end of the file means
    // no packet starts here.
    if (length < kPacketHeaderLength || length % 4 != 0 || length > static_cast<std::uint64_t>(fileLength - offset))
        return 0;
    // Every packet overwrites setId, so the last good packet decides it.
    par2.setId.assign(reinterpret_cast<const char*>(header + 32), 16);
    std::string body;
    if (isType(header, kMainType)) {
        // Only the first 8 body bytes, the block size, are used.
        if (length < kPacketHeaderLength + 12 || !readBody(file, offset, kPacketHeaderLength + 12, body)) return 0;
        par2.blockSize =
            static_cast<std::int64_t>(littleEndian(reinterpret_cast<const unsigned char*>(body.data()), 8));
    } else if (isType(header, kFileDescriptionType) && length <= kLargestDescription) {
        if (!readBody(file, offset, length, body)) return 0;
        readDescription(body, par2);
    } else if (isType(header, kRecoveryBlockType)) {
        // Only the 4-byte exponent is read. The slice data after it are skipped by returning the
        // full length.
        if (length < kPacketHeaderLength + 4 || !readBody(file, offset, kPacketHeaderLength + 4, body)) return 0;
        par2.recoveryBlocks.push_back(
            static_cast<std::uint32_t>(littleEndian(reinterpret_cast<const unsigned char*>(body.data()), 4)));
    }
    // Packets of other types, and descriptions longer than kLargestDescription, are stepped over
    // unread.
    return length;
}

// This is true for a file with no names, so volumes holding only slices pass.
bool describesOnlyPartsOf(const Par2File& par2, const std::string& baseName) {
    return std::all_of(par2.fileNames.begin(), par2.fileNames.end(),
                       [&](const std::string& name) { return IsPartNameOf(name, baseName); });
}

struct Candidate {
    std::string path;
    Par2File contents;
};

// The PAR 2.0 files named after the set in its folder, in name order.
std::vector<Candidate> par2FilesNamedAfter(const std::string& base) {
    const std::string folder = FolderOf(base);
    const std::string prefix = FileNameOf(base) + ".";
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) return {};
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        // The + 4 admits BASE.par2, the shortest name in which the prefix and the ".par2" suffix
        // share their dot.
        if (name.size() >= prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".par2"))
            names.push_back(name);
    }
    // Name order decides which describing file FindRecoveryFiles picks.
    std::sort(names.begin(), names.end());
    std::vector<Candidate> found;
    for (const std::string& name : names)
        if (std::optional<Par2File> contents = ReadPar2File(folder + name)) found.push_back({folder + name, *contents});
    return found;
}

}  // namespace

std::optional<Par2File> ReadPar2File(const std::string& path) {
    OpenFile file;
    if (file.openRegularForReading(path)) return std::nullopt;
    const std::int64_t fileLength = RegularFileLength(file).value_or(0);
    Par2File par2;
    std::int64_t offset = 0;
    while (offset < fileLength) {
        const std::uint64_t length = readPacket(file, offset, fileLength, par2);
        if (length == 0) break;
        offset += static_cast<std::int64_t>(length);
    }
    // An offset of 0 means the first packet was invalid, so the file is not PAR 2.0. A bad packet
    // later on keeps what was read before it.
    if (offset == 0) return std::nullopt;
    return par2;
}

bool IsPartNameOf(const std::string& name, const std::string& baseName) {
    // With baseName "a", the names a.0 and a.12 pass. The names "a.", a.012 (a leading zero) and
    // a.1000 (four digits) fail.
    if (name.size() <= baseName.size() + 1 || !name.starts_with(baseName + ".")) return false;
    const std::string number = name.substr(baseName.size() + 1);
    if (number.size() > 3 || (number.size() > 1 && number[0] == '0')) return false;
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int RecoveryFiles::rebuildableParts() const {
    // Without a block size or a part length, nothing is rebuildable; this check also keeps the
    // division below from dividing by zero.
    if (blockSize <= 0 || largestPart <= 0) return 0;
    // For example, a largestPart of 1000 with a blockSize of 400 gives 3 blocks per part. Seven
    // recovery blocks then rebuild 2 parts, capped by the number of parts described.
    const std::int64_t blocksPerPart = (largestPart + blockSize - 1) / blockSize;
    return static_cast<int>(
        std::min<std::int64_t>(recoveryBlocks / blocksPerPart, static_cast<std::int64_t>(partNames.size())));
}

RecoveryFiles FindRecoveryFiles(const std::string& base) {
    const std::string baseName = FileNameOf(base);
    const std::vector<Candidate> candidates = par2FilesNamedAfter(base);
    // One recovery set: that of the first file that describes this set's parts.
    const auto describing = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& candidate) {
        // A file with no names cannot choose the set.
        return !candidate.contents.fileNames.empty() && describesOnlyPartsOf(candidate.contents, baseName);
    });
    RecoveryFiles files;
    if (describing == candidates.end()) return files;
    std::set<std::uint32_t> blocks;
    std::set<std::string> parts;
    for (const Candidate& candidate : candidates) {
        const Par2File& par2 = candidate.contents;
        if (par2.setId != describing->contents.setId || !describesOnlyPartsOf(par2, baseName)) continue;
        files.paths.push_back(candidate.path);
        // The last positive block size wins; files with no main packet leave it unchanged.
        if (par2.blockSize > 0) files.blockSize = par2.blockSize;
        // The set merges exponents held by more than one file, so recoveryBlocks counts distinct
        // blocks.
        blocks.insert(par2.recoveryBlocks.begin(), par2.recoveryBlocks.end());
        parts.insert(par2.fileNames.begin(), par2.fileNames.end());
        for (std::int64_t length : par2.fileLengths) files.largestPart = std::max(files.largestPart, length);
    }
    files.recoveryBlocks = static_cast<int>(blocks.size());
    files.partNames.assign(parts.begin(), parts.end());
    return files;
}

std::vector<std::string> RecoveryFilesOfAnySet(const std::string& base) {
    const std::string baseName = FileNameOf(base);
    std::vector<std::string> paths;
    std::set<std::string> setIds;
    const std::vector<Candidate> candidates = par2FilesNamedAfter(base);
    for (const Candidate& candidate : candidates)
        if (!candidate.contents.fileNames.empty() && describesOnlyPartsOf(candidate.contents, baseName))
            setIds.insert(candidate.contents.setId);
    // This second pass also takes files with no descriptions whose id matches.
    for (const Candidate& candidate : candidates)
        if (setIds.contains(candidate.contents.setId) && describesOnlyPartsOf(candidate.contents, baseName))
            paths.push_back(candidate.path);
    return paths;
}

}  // namespace zelvo
