#include "engine/copy_parts.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/draw_progress.h"
#include "engine/checksum_reader.h"
#include "engine/chunk_step.h"
#include "engine/file_io.h"
#include "engine/part_copier.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/shared_values.h"

namespace zelvo {

namespace {

constexpr int kChecksPerCycle = 3;

enum class Medium { present, cancelled, missing };

// Waits until part k exists: two prompts to put the medium back, then the question whether to
// cancel; No starts a new cycle. Both name the part. The question's default is No, so a user who
// answers each prompt with Enter never gives the join up unawares. Missing at once when nobody is
// there to be asked.
Medium waitForPart(WindowServices& services, const SetForReading& set, int k) {
    const std::string part = set.partPath(k);
    for (;;) {
        for (int tries = 1; tries <= kChecksPerCycle; ++tries) {
            if (PartPresent(set, k)) return Medium::present;
            if (!services.canWaitForMedium()) return Medium::missing;
            if (tries < kChecksPerCycle)
                services.showMessage(MessageKind::insertMedium, texts::InsertMedium(part), BoxButtons::ok,
                                     BoxIcon::information, texts::kMakerTitle);
        }
        Answer answer = services.showMessage(MessageKind::mediumMissing, texts::MediumNotFound(part),
                                             BoxButtons::yesNoDefaultNo, BoxIcon::question, texts::kMakerTitle);
        if (answer == Answer::yes) return Medium::cancelled;
    }
}

// What a part's descriptor says of it: whether it is still the file that was measured.
struct PartState {
    std::int64_t length = -1;
    struct timespec changed {};

    bool operator==(const PartState& other) const {
        return length == other.length && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileResult stateOf(const OpenFile& part, PartState& state) {
    struct stat info {};
    if (::fstat(part.fd(), &info) != 0) return LastError(FileError::Action::read, part.path());
    state.length = static_cast<std::int64_t>(info.st_size);
    state.changed = info.st_ctim;
    return std::nullopt;
}

class PartJoiner {
public:
    PartJoiner(WindowServices& services, OpenFile& rebuilt, std::int64_t size)
        : services_(services), rebuilt_(rebuilt), copier_(true, true, PartCopier::SharedBytes::leftOut),
          step_(services, ProgressBox::join, size) {}

    // The copy of the whole set: good when all was written, cancelled, refused or failed.
    Outcome run(SetForReading& set, int n) {
        services_.handlePendingEvents();
        const PartHeader& header = set.header;
        if (::lseek(set.part0.fd(), static_cast<off_t>(header.headerLength), SEEK_SET) < 0)
            return Outcome::failed(LastError(FileError::Action::read, set.part0.path()).text());
        Outcome copied = copyPart(set.part0, header.headerLength, ExpectedDataLength(header, n, 0));
        OpenFile part;
        for (int k = 1; k <= n && copied.good(); ++k) {
            services_.handlePendingEvents();
            const Medium medium = waitForPart(services_, set, k);
            if (medium == Medium::cancelled) return Outcome::cancelled();
            if (medium == Medium::missing) return Outcome::failed(texts::MissingPart(set.partPath(k)));
            if (FileResult error = part.openRegularForReading(set.folder, set.partName(k)))
                return Outcome::failed(error->text());
            copied = copyPart(part, 0, ExpectedDataLength(header, n, k));
            if (FileResult error = part.close(); error && copied.good()) copied = Outcome::failed(error->text());
        }
        return copied;
    }

    std::uint32_t crc() const { return copier_.crc(); }
    bool crcCoversAll() const { return copier_.crcCoversAll(); }

private:
    // Copies the data bytes of an open part, which starts offset bytes before its data, after
    // checking on its descriptor that it has the length the header gives it; the same check
    // after the copy catches a part that changed meanwhile.
    Outcome copyPart(OpenFile& part, std::int64_t offset, std::int64_t dataLength) {
        PartState before, after;
        if (FileResult error = stateOf(part, before)) return Outcome::failed(error->text());
        if (before.length != offset + dataLength)
            return Outcome::refused(texts::WrongPartLength(part.path(), before.length));
        auto result = copier_.copy(part, rebuilt_, dataLength, [this](std::int64_t chunk) { return step_(chunk); });
        if (result.outcome == PartCopier::Outcome::failed) return Outcome::failed(result.error->text());
        if (result.outcome == PartCopier::Outcome::stopped) return Outcome::cancelled();
        if (FileResult error = stateOf(part, after)) return Outcome::failed(error->text());
        if (!(before == after)) return Outcome::refused(texts::PartChangedWhileRead(part.path()));
        return {};
    }

    WindowServices& services_;
    OpenFile& rebuilt_;
    PartCopier copier_;
    ChunkStep step_;
};

}  // namespace

Outcome CopyParts(WindowServices& services, SetForReading& set, int n, OpenFile& rebuilt, std::uint32_t* crc32) {
    PartJoiner joiner(services, rebuilt, set.header.size);
    Outcome result = joiner.run(set, n);
    if (crc32) *crc32 = joiner.crc();
    // Blocks shared with the parts were never read; the check, when it is made, reads them now
    // from the rebuilt file in one pass (no progress steps: the bar already shows the copy done).
    if (crc32 && result.good() && !joiner.crcCoversAll() && CrcCheckWanted(services)) {
        *crc32 = 0;
        if (FileResult error = ChecksumFile(rebuilt, *crc32)) result = Outcome::failed(error->text());
    }
    if (result.kind == OutcomeKind::cancelled) {
        DrawProgress(services, 0, ProgressBox::join);
        cancelRequested = false;
    }
    return result;
}

bool CrcCheckWanted(WindowServices& services) {
    return services.option(EngineOption::checkCrc) || services.option(EngineOption::deleteParts);
}

}  // namespace zelvo
