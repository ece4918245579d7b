/*
 * Checks the request, builds part 0's header with a checksum placeholder, clears older parts and
 * then runs a Splitter that keeps the source open and writes one part after another through a
 * single PartCopier. A ChunkStep tracks bytes done over the whole source, draws progress, and its
 * answer after each chunk decides whether the copy goes on. With chkCrc on, the copier's running
 * checksum is written into part 0 only after every part is done. Every refusal comes before
 * anything is deleted. The shared cancelRequested flag is cleared on entry and again after a
 * cancel.
 */
#include "engine/SplitFiles.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

#include "engine/DrawProgress.h"
#include "engine/chunk_step.h"
#include "engine/file_io.h"
#include "engine/part_copier.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/text_helpers.h"

namespace zelvo {

namespace {

// Same device and inode means the same file, even when reached through another path or a hard
// link.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The refusal when one of base.0 .. base.999 is the source itself, which the clearing or the
// writing would destroy.
std::string checkSourceIsNoPart(const std::string& source, const std::string& base) {
    struct stat sourceInfo {};
    // A source that cannot be examined gives the read error's text as the refusal.
    if (::stat(source.c_str(), &sourceInfo) != 0) return LastError(FileError::Action::read, source).text();
    // Every number up to kHighestPartNumber is checked, not only those this split will write,
    // because clearing older parts can reach any of them; names that do not exist fail stat and
    // are passed over.
    for (int k = 0; k <= kHighestPartNumber; ++k) {
        struct stat partInfo {};
        std::string part = PartPath(base, k);
        if (::stat(part.c_str(), &partInfo) == 0 && sameFile(sourceInfo, partInfo))
            return "El archivo a cortar no puede ser una de sus propias partes:\r\n" + part +
                   "\r\n\r\nElija otro nombre o carpeta de destino.";
    }
    return "";
}

class Splitter {
public:
    // The step is sized to the whole source, so progress and done() run over all parts, not part
    // by part.
    Splitter(WindowServices& services, std::int64_t sourceLength, std::int64_t partSize, bool withCrc)
        : sourceLength_(sourceLength), partSize_(partSize), withCrc_(withCrc), copier_(withCrc, true),
          step_(services, ProgressBox::picProgress, sourceLength) {}

    // Writes all parts: good, cancelled, or failed with the failure's text.
    Outcome run(const std::string& source, const std::string& base, const std::string& header) {
        // The source stays open across all parts, so each part's copy picks up where the previous
        // one stopped reading.
        if (FileResult error = source_.openForReading(source)) return Outcome::failed(error->text());
        // The loop ends once the step has seen every source byte; a source of 10 bytes with parts
        // of 4 gives parts 0, 1 and 2 of 4, 4 and 2 bytes.
        for (int k = 0; step_.done() < sourceLength_; ++k) {
            Outcome written = writePart(PartPath(base, k), k == 0 ? header : "");
            if (!written.good()) return written;
            // Raised only after a part succeeds, so a failed or cancelled part is not counted.
            partsWritten_ = k + 1;
        }
        FileResult error = source_.close();
        // The checksum is patched only after the source has closed cleanly.
        if (!error && withCrc_) error = patchCrcField(PartPath(base, 0));
        return error ? Outcome::failed(error->text()) : Outcome{};
    }

    int partsWritten() const { return partsWritten_; }

private:
    Outcome writePart(const std::string& path, const std::string& header) {
        OpenFile part;
        FileResult error = part.createForWriting(path);
        if (!error) error = writeFully(part, header.data(), header.size());
        if (error) return Outcome::failed(error->text());
        // For the last part this is the rest: with 8 of 10 bytes done and parts of 4, toGo is 2.
        std::int64_t toGo = std::min<std::int64_t>(partSize_, sourceLength_ - step_.done());
        auto result = copier_.copy(source_, part, toGo, [this](std::int64_t chunk) { return step_(chunk); });
        // The part is closed on every path; a copy failure or a stop outranks a close error.
        FileResult closeError = part.close();
        if (result.outcome == PartCopier::Outcome::failed) return Outcome::failed(result.error->text());
        if (result.outcome == PartCopier::Outcome::stopped) return Outcome::cancelled();
        return closeError ? Outcome::failed(closeError->text()) : Outcome{};
    }

    // The checksum is taken while copying; part 0 holds a placeholder until the end.
    FileResult patchCrcField(const std::string& part0) {
        auto field = static_cast<std::uint32_t>(CrcFieldValue(copier_.crc()));
        unsigned char bytes[4];
        // Lowest byte first: a field of 0x11223344 becomes the bytes 44 33 22 11.
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((field >> (8 * i)) & 0xFF);
        OpenFile file;
        FileResult error = file.openForPatching(part0);
        if (!error) error = writeFullyAt(file, bytes, sizeof bytes, kCrcFieldOffset);
        FileResult closeError = file.close();
        // A write error outranks a close error.
        return error ? error : closeError;
    }

    std::int64_t sourceLength_;
    std::int64_t partSize_;
    bool withCrc_;
    PartCopier copier_;
    ChunkStep step_;
    OpenFile source_;
    int partsWritten_ = 0;
};

// The refusals that must come before anything is deleted, beyond those of the part-count rule:
// a header the join could not read (a blank name, or one too long for the first 280 bytes) and
// a part name that is the source itself.
std::string checkBeforeClearing(const std::string& source, const std::string& base, const std::string& name,
                                const std::string& header) {
    // The header must parse back, so the join can read the name it holds.
    if (!ParsePartHeader(header))
        return "El nombre del archivo [" + name + "] no cabe en la cabecera de la parte 0 "
               "(es demasiado largo o esta en blanco).\r\nRenombre el archivo antes de cortarlo.";
    return checkSourceIsNoPart(source, base);
}

// The refusals that need only the two lengths; empty when the split may go on.
std::string checkLengths(std::int64_t partSize, std::int64_t sourceLength) {
    // A source no longer than one part would make only a single part; 100 bytes with parts of 100
    // is refused.
    if (sourceLength <= partSize) return texts::kSourceTooSmall;
    return "";
}

}  // namespace

SplitOutcome SplitFiles(WindowServices& services, const SplitRequest& request) {
    // Clears a cancel left over from an earlier operation.
    cancelRequested = false;
    if (!FileExists(request.source)) return {Outcome::refused(texts::kSourceMissing)};
    const std::int64_t partSize = request.partSize;
    // A negative size would never advance the copy.
    if (partSize <= 0) return {Outcome::refused(texts::kWrongSize)};
    std::int64_t sourceLength = FileLength(request.source);
    if (sourceLength < 0) return {Outcome::failed(LastError(FileError::Action::read, request.source).text())};
    std::string refusal = checkLengths(partSize, sourceLength);
    if (!refusal.empty()) return {Outcome::refused(refusal)};
    SplitOutcome outcome;
    outcome.startTime = std::time(nullptr);

    std::string folder = request.destinationFolder;
    // Makes sure a slash separates the folder from the base name.
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string base = folder + request.baseName;
    // q full parts plus one more for any remainder use the numbers 0 to q at most, so q may not
    // exceed kHighestPartNumber.
    if (sourceLength / partSize >= kHighestPartNumber + 1) return {Outcome::refused(texts::kTooManyParts)};

    // A bare file name has no separator; its name is taken from the absolute path.
    std::error_code ignored;
    // When the absolute path cannot be formed it comes back empty and the name is taken from the
    // path as given.
    std::string absoluteSource = std::filesystem::absolute(request.source, ignored).string();
    std::string name = TrimBlanks(FileNameOf(absoluteSource.empty() ? request.source : absoluteSource));
    // The header carries kNoCrcField until patchCrcField overwrites that field.
    std::string header = BuildPartHeader(kNoCrcField, name, sourceLength, partSize);
    refusal = checkBeforeClearing(request.source, base, name, header);
    if (!refusal.empty()) return {Outcome::refused(refusal)};
    // Deletion happens only after every refusal check has passed.
    std::string error = ClearOlderParts(base);
    if (!error.empty()) return {Outcome::failed(error)};

    // The option is read only here, after the older parts are gone.
    bool withCrc = services.option(EngineOption::chkCrc);
    // DrawProgress takes the percentage by reference, so a local variable is needed; progress is
    // reset to 0 before and after the copy.
    std::int16_t zero = 0;
    DrawProgress(services, zero, ProgressBox::picProgress);
    Splitter splitter(services, sourceLength, partSize, withCrc);
    Outcome written = splitter.run(request.source, base, header);
    zero = 0;
    DrawProgress(services, zero, ProgressBox::picProgress);
    // Clearing the flag here keeps a cancel from stopping the next operation.
    if (written.kind == OutcomeKind::cancelled) cancelRequested = false;
    if (!written.good()) return {written};

    outcome.partCount = splitter.partsWritten();
    // The busy pointer is turned off only on the success path.
    services.setBusyPointer(false);
    outcome.endTime = std::time(nullptr);
    return outcome;
}

}  // namespace zelvo
