#include "engine/split.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/draw_progress.h"
#include "engine/chunk_step.h"
#include "engine/file_io.h"
#include "engine/folder.h"
#include "engine/part_copier.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/recovery.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/split_lock.h"
#include "engine/text_helpers.h"

namespace zelvo {

namespace {

class Splitter {
public:
    // source is open at its start; part0 is created and locked, and stays open (its lock held)
    // until the split ends; the other parts are created in folder with permission bits mode.
    Splitter(WindowServices& services, const Folder& folder, OpenFile source, OpenFile part0,
             std::int64_t sourceLength, std::int64_t partSize, bool withCrc, mode_t mode)
        : folder_(folder), sourceLength_(sourceLength), partSize_(partSize), withCrc_(withCrc), mode_(mode),
          copier_(withCrc, true), step_(services, ProgressBox::split, sourceLength), source_(std::move(source)),
          part0_(std::move(part0)) {}

    // Writes all parts: good, cancelled, or failed with the failure's text.
    Outcome run(const std::string& baseName, const std::string& header) {
        for (int k = 0; step_.done() < sourceLength_; ++k) {
            Outcome written = k == 0 ? fill(part0_, header) : writePart(PartPath(baseName, k));
            if (!written.good()) return written;
            partsWritten_ = k + 1;
        }
        FileResult error = source_.close();
        if (!error && withCrc_) error = patchCrcField();
        FileResult closeError = part0_.close();
        if (!error) error = closeError;
        return error ? Outcome::failed(error->text()) : Outcome{};
    }

    int partsWritten() const { return partsWritten_; }
    // Part files on disk, the last one perhaps written in part.
    int partsCreated() const { return partsCreated_; }
    std::int32_t crcField() const { return CrcFieldValue(copier_.crc()); }

private:
    Outcome writePart(const std::string& name) {
        OpenFile part;
        if (FileResult error = part.createExclusive(folder_, name, mode_)) return Outcome::failed(error->text());
        ++partsCreated_;
        Outcome filled = fill(part, "");
        FileResult closeError = part.close();
        if (!filled.good()) return filled;
        return closeError ? Outcome::failed(closeError->text()) : Outcome{};
    }

    // Writes header and then the part's share of the source into part.
    Outcome fill(OpenFile& part, const std::string& header) {
        if (FileResult error = writeFully(part, header.data(), header.size())) return Outcome::failed(error->text());
        std::int64_t toGo = std::min<std::int64_t>(partSize_, sourceLength_ - step_.done());
        auto result = copier_.copy(source_, part, toGo, [this](std::int64_t chunk) { return step_(chunk); });
        if (result.outcome == PartCopier::Outcome::failed) return Outcome::failed(result.error->text());
        if (result.outcome == PartCopier::Outcome::stopped) return Outcome::cancelled();
        return {};
    }

    // The checksum is taken while copying; part 0 holds a placeholder until the end.
    FileResult patchCrcField() {
        auto field = static_cast<std::uint32_t>(crcField());
        unsigned char bytes[4];
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((field >> (8 * i)) & 0xFF);
        return writeFullyAt(part0_, bytes, sizeof bytes, kCrcFieldOffset);
    }

    const Folder& folder_;
    std::int64_t sourceLength_;
    std::int64_t partSize_;
    bool withCrc_;
    mode_t mode_;
    PartCopier copier_;
    ChunkStep step_;
    OpenFile source_;
    OpenFile part0_;
    int partsWritten_ = 0;
    int partsCreated_ = 1;  // part 0 is created before the splitter starts
};

// The refusal when the name of the last part is longer than the destination's file system
// allows: caught before anything is written, not after the parts whose names still fit.
std::string checkPartNameLength(const Folder& folder, const std::string& baseName, int lastPart) {
    const std::string name = PartPath(baseName, lastPart);
    const long longest = folder.longestName();
    if (longest == 0 || name.size() <= static_cast<std::size_t>(longest)) return "";
    return "El nombre de las partes es demasiado largo: [" + name + "] tiene " + std::to_string(name.size()) +
           " bytes y la carpeta de destino admite hasta " + std::to_string(longest) +
           ".\r\n\r\nElija un nombre más corto.";
}

// The refusal when part 0, the largest part (its header and a part's data), is larger than the
// destination's file system holds (FAT32: 4 GiB − 1 bytes per file).
std::string checkPartsFit(const Folder& folder, std::int64_t headerLength, std::int64_t partSize) {
    const std::int64_t largest = folder.largestFile();
    if (headerLength + partSize <= largest) return "";
    return "Las partes no caben en el sistema de archivos de [" + folder.path() + "] (FAT32): admite archivos de "
           "hasta " + GroupThousands(std::to_string(largest)) + " bytes (4 GiB menos 1) y la parte 0 mediría " +
           GroupThousands(std::to_string(headerLength + partSize)) + " bytes, su cabecera incluida.\r\n\r\n"
           "El mayor tamaño de corte que cabe es " + GroupThousands(std::to_string(largest - headerLength)) +
           " bytes.";
}

// The refusals that must come before anything is deleted, beyond those of the part-count rule:
// a header the join could not read (a blank name, or one too long for the first 280 bytes), part
// names too long for the destination, and parts larger than its file system holds.
std::string checkBeforeClearing(const Folder& folder, const std::string& baseName, int lastPart,
                                const std::string& name, const std::string& header, std::int64_t partSize) {
    if (!ParsePartHeader(header))
        return texts::NameDoesNotFitHeader(name);
    std::string refusal = checkPartNameLength(folder, baseName, lastPart);
    return refusal.empty() ? checkPartsFit(folder, static_cast<std::int64_t>(header.size()), partSize) : refusal;
}

// The source's name when it lies in the destination folder itself, else empty: the names the
// split writes or clears there must not be the source's, even where case is not told apart.
std::string sourceNameIn(const Folder& destination, const std::string& source) {
    const std::string path = ShownPath(source);
    Folder sourceFolder;
    if (sourceFolder.open(FolderOf(path)) || !SameFolder(destination, sourceFolder)) return "";
    return FileNameOf(path);
}

// The refusals that need only the two lengths; empty when the split may go on.
std::string checkLengths(std::int64_t partSize, std::int64_t sourceLength) {
    if (sourceLength <= partSize) return texts::kSourceTooSmall;
    return "";
}

// Opens the source once, before any check, and notes what it is: info gives its length, its
// identity and owner for the clearing, the parts their permission bits and, at the end, whether
// the source may be deleted. Anything but a regular file is refused as missing.
Outcome openSource(const std::string& path, OpenFile& source, struct stat& info) {
    if (FileResult error = source.openForReading(path)) {
        if (error->number == ENOENT || error->number == ENOTDIR) return Outcome::refused(texts::kSourceMissing);
        return Outcome::failed(error->text());
    }
    if (::fstat(source.fd(), &info) != 0) return Outcome::failed(LastError(FileError::Action::read, path).text());
    if (!S_ISREG(info.st_mode)) return Outcome::refused(texts::kSourceMissing);
    return {};
}

// Checks, clears and creates part 0 while holding the destination folder's lock, then locks
// part 0 for the whole split: a second split of this set, or one while the set is read, is
// refused, and splits of other base names into the folder wait only for this step. An older
// part 0 stays locked in olderPart0 until the split ends.
Outcome prepareFirstPart(const NewSet& set, mode_t mode, OpenFile& part0, OpenFile& olderPart0) {
    FolderLock folderLock;
    if (FileResult error = folderLock.lock(set.folder)) return Outcome::failed(error->text());
    Outcome cleared = ClearOlderParts(set, olderPart0);
    if (!cleared.good()) return cleared;
    // Recovery files of an older set would describe parts that are no longer there.
    cleared = ClearOlderRecovery(set.folder.pathOf(set.baseName));
    if (!cleared.good()) return cleared;
    if (FileResult error = part0.createExclusive(set.folder, PartPath(set.baseName, 0), mode))
        return Outcome::failed(error->text());
    LockForTheSplit(part0);
    return {};
}

}  // namespace

std::string HeaderNameOf(const std::string& source) {
    // A bare file name has no separator; its name is taken from the absolute path.
    std::error_code ignored;
    std::string path = std::filesystem::absolute(source, ignored).string();
    if (path.empty()) path = source;
    return HeaderNameFor(FileNameOf(path));
}

SplitOutcome SplitFile(WindowServices& services, const SplitRequest& request) {
    cancelRequested = false;
    OpenFile source;
    struct stat sourceInfo {};
    if (Outcome opened = openSource(request.source, source, sourceInfo); !opened.good()) return {opened};
    const std::int64_t partSize = request.partSize;
    // A negative size would never advance the copy.
    if (partSize <= 0) return {Outcome::refused(texts::kWrongSize)};
    const auto sourceLength = static_cast<std::int64_t>(sourceInfo.st_size);
    std::string refusal = checkLengths(partSize, sourceLength);
    if (!refusal.empty()) return {Outcome::refused(refusal)};
    SplitOutcome outcome;
    outcome.startTime = std::time(nullptr);

    if (sourceLength / partSize >= kMostParts) return {Outcome::refused(texts::kTooManyParts)};
    Folder folder;
    if (FileResult error = folder.open(request.destinationFolder)) return {Outcome::failed(error->text())};

    const std::string name = request.headerName.empty() ? HeaderNameOf(request.source) : request.headerName;
    const std::string header = BuildPartHeader(kNoCrcField, name, sourceLength, partSize);
    const int lastPart = static_cast<int>((sourceLength - 1) / partSize);
    refusal = checkBeforeClearing(folder, request.baseName, lastPart, name, header, partSize);
    if (!refusal.empty()) return {Outcome::refused(refusal)};
    // Parts are never more readable than their source; the umask may narrow them further.
    const mode_t partMode = sourceInfo.st_mode & 0777;
    const NewSet set{folder, request.baseName, lastPart, sourceInfo.st_uid, sourceInfo.st_dev, sourceInfo.st_ino,
                     sourceNameIn(folder, request.source)};
    OpenFile part0, olderPart0;
    Outcome prepared = prepareFirstPart(set, partMode, part0, olderPart0);
    if (!prepared.good()) return {prepared};

    bool withCrc = services.option(EngineOption::storeCrc);
    DrawProgress(services, 0, ProgressBox::split);
    Splitter splitter(services, folder, std::move(source), std::move(part0), sourceLength, partSize, withCrc,
                      partMode);
    Outcome written = splitter.run(request.baseName, header);
    DrawProgress(services, 0, ProgressBox::split);
    if (written.kind == OutcomeKind::cancelled) cancelRequested = false;
    if (!written.good()) {
        SplitOutcome stopped{written};
        stopped.partCount = splitter.partsCreated();
        return stopped;
    }

    outcome.partCount = splitter.partsWritten();
    outcome.source = SourceStateOf(sourceInfo);
    outcome.crcNotRecordable = withCrc && splitter.crcField() < kLowestCrcField;
    services.setBusyPointer(false);
    outcome.endTime = std::time(nullptr);
    return outcome;
}

}  // namespace zelvo
