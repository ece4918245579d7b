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
Medium waitForPart(WindowServices& services, const std::string& base, int k) {
    const std::string part = PartPath(base, k);
    for (;;) {
        for (int tries = 1; tries <= kChecksPerCycle; ++tries) {
            if (PartPresent(base, k)) return Medium::present;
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

class PartJoiner {
public:
    PartJoiner(WindowServices& services, OpenFile& rebuilt, std::int64_t size)
        : services_(services), rebuilt_(rebuilt), copier_(true, true, PartCopier::SharedBytes::leftOut),
          step_(services, ProgressBox::join, size) {}

    // The copy of the whole set: good when all was written, cancelled, or failed.
    Outcome run(const std::string& base, std::int64_t headerLength, int n) {
        services_.handlePendingEvents();
        OpenFile part;
        FileResult error = part.openRegularForReading(PartPath(base, 0));
        if (!error) error = skipHeader(part, headerLength);
        if (error) return Outcome::failed(error->text());
        Outcome copied = copyWhole(part, headerLength);
        for (int k = 1; k <= n && copied.good(); ++k) {
            services_.handlePendingEvents();
            const Medium medium = waitForPart(services_, base, k);
            if (medium == Medium::cancelled) return Outcome::cancelled();
            if (medium == Medium::missing) return Outcome::failed(texts::MissingPart(PartPath(base, k)));
            if ((error = part.openRegularForReading(PartPath(base, k)))) return Outcome::failed(error->text());
            copied = copyWhole(part, 0);
        }
        return copied;
    }

    std::uint32_t crc() const { return copier_.crc(); }
    bool crcCoversAll() const { return copier_.crcCoversAll(); }

private:
    static FileResult skipHeader(OpenFile& part, std::int64_t headerLength) {
        if (::lseek(part.fd(), static_cast<off_t>(headerLength), SEEK_SET) < 0)
            return LastError(FileError::Action::read, part.path());
        return std::nullopt;
    }

    // Copies the rest of an open part from offset to the length it has now, then closes it.
    Outcome copyWhole(OpenFile& part, std::int64_t offset) {
        struct stat info {};
        if (::fstat(part.fd(), &info) != 0) return Outcome::failed(LastError(FileError::Action::read, part.path()).text());
        std::int64_t length = std::max<std::int64_t>(static_cast<std::int64_t>(info.st_size) - offset, 0);
        auto result = copier_.copy(part, rebuilt_, length, [this](std::int64_t chunk) { return step_(chunk); });
        if (result.outcome == PartCopier::Outcome::failed) return Outcome::failed(result.error->text());
        if (result.outcome == PartCopier::Outcome::stopped) return Outcome::cancelled();
        FileResult error = part.close();
        return error ? Outcome::failed(error->text()) : Outcome{};
    }

    WindowServices& services_;
    OpenFile& rebuilt_;
    PartCopier copier_;
    ChunkStep step_;
};

}  // namespace

Outcome CopyParts(WindowServices& services, const std::string& base, std::int64_t headerLength, int n,
                      OpenFile& rebuilt, std::int64_t size, std::uint32_t* crc32) {
    PartJoiner joiner(services, rebuilt, size);
    Outcome result = joiner.run(base, headerLength, n);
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
