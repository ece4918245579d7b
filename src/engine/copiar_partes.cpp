/*
 * Joins a split set back into one file. Part 0 is copied from just after its header, then parts 1
 * to n follow in order, each waited for until its file exists. All of them pass through one
 * PartCopier into rebuilt_, whose CRC is read afterwards. After each chunk, PartJoiner adds to a
 * running total, checks the cancel flag, and reports and draws progress against size.
 * copiar_partes returns run's text, hands out the CRC, and on cancel resets the bar to 0 and
 * clears the flag.
 */
#include "engine/copiar_partes.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/DrawProgress.h"
#include "engine/file_io.h"
#include "engine/part_copier.h"
#include "engine/part_format.h"
#include "engine/result_texts.h"
#include "engine/shared_values.h"
#include "engine/path_helpers.h"

namespace zelvo {

namespace {

constexpr const char* kMediumTitle = "  Morvane";
// The part is checked three times per cycle; the first two misses prompt for the medium, and the
// third leads to the cancel question.
constexpr int kChecksPerCycle = 3;

enum class Medium { present, cancelled };

// Waits until part k exists: two prompts to put the medium back, then the question whether to
// cancel; No starts a new cycle.
Medium waitForPart(WindowServices& services, const std::string& path) {
    for (;;) {
        for (int tries = 1; tries <= kChecksPerCycle; ++tries) {
            if (FileExists(path)) return Medium::present;
            // Trace: try 1 misses and prompts, try 2 misses and prompts, try 3 misses without a
            // prompt, then the question is asked.
            if (tries < kChecksPerCycle)
                services.showMessage(
                    "Coloque el CD o el Diskette que contiene la siguiente parte....\r\n\r\n"
                    "Pulse [Enter] para continuar.",
                    MsgButtons::Ok, MsgIcon::Information, kMediumTitle);
        }
        MsgResult answer = services.showMessage(
            "Lo siento, no puedo encontrar la siguiente parte....\r\n\r\n¿Desea cancelar la operación?",
            MsgButtons::YesNo, MsgIcon::Question, kMediumTitle);
        // Any answer other than Yes starts another cycle of three checks.
        if (answer == MsgResult::Yes) return Medium::cancelled;
    }
}

class PartJoiner {
public:
    PartJoiner(WindowServices& services, std::int32_t size)
        : services_(services), size_(size), copier_(true, true) {}

    // The copy of the whole set; kCancelledText, an error text, or empty when all was written.
    std::string run(const std::string& base, std::int64_t headerLength, int n, const std::string& rebuiltPath) {
        services_.handlePendingEvents();
        OpenFile part;
        std::string error = part.openForReading(PartPath(base, 0));
        // Each step runs only while the error text is still empty, so the first failure skips
        // everything after it.
        if (error.empty()) error = skipHeader(part, headerLength);
        // The rebuilt file is created only after part 0 has opened and its header has been
        // skipped.
        if (error.empty()) error = rebuilt_.createForWriting(rebuiltPath);
        if (error.empty()) error = copyWhole(part, headerLength);
        // The loop stops at the first part that fails.
        for (int k = 1; k <= n && error.empty(); ++k) {
            services_.handlePendingEvents();
            std::string path = PartPath(base, k);
            // Cancelling at the prompt returns kCancelledText at once.
            if (waitForPart(services_, path) == Medium::cancelled) return kCancelledText;
            error = part.openForReading(path);
            if (error.empty()) error = copyWhole(part, 0);
        }
        // A close failure on the rebuilt file becomes the result.
        if (error.empty()) error = rebuilt_.close();
        return error;
    }

    std::uint32_t crc() const { return copier_.crc(); }

private:
    static std::string skipHeader(OpenFile& part, std::int64_t headerLength) {
        if (::lseek(part.fd(), static_cast<off_t>(headerLength), SEEK_SET) < 0) return readFailedText(part.path());
        return "";
    }

    // Copies the rest of an open part from offset to the length it has now, then closes it.
    std::string copyWhole(OpenFile& part, std::int64_t offset) {
        struct stat info {};
        if (::fstat(part.fd(), &info) != 0) return readFailedText(part.path());
        // The length is clamped at 0: a 60-byte part with headerLength 100 copies nothing.
        std::int64_t length = std::max<std::int64_t>(static_cast<std::int64_t>(info.st_size) - offset, 0);
        auto result = copier_.copy(part, rebuilt_, length, [this](std::int64_t chunk) { return afterChunk(chunk); });
        if (result.outcome == PartCopier::Outcome::failed) return result.error;
        if (result.outcome == PartCopier::Outcome::stopped) return kCancelledText;
        // The part is closed only after a full copy, and its close result becomes this call's
        // result.
        return part.close();
    }

    bool afterChunk(std::int64_t chunk) {
        // total_ runs across all parts, so the percentage measures the whole join against size_.
        total_ += chunk;
        if (cancelRequested) return false;
        std::int16_t percentage = PercentageDone(total_, size_);
        services_.copyProgress(static_cast<std::uint64_t>(total_),
                               static_cast<std::uint64_t>(std::max<std::int32_t>(size_, 0)));
        DrawProgress(services_, percentage, ProgressBox::barra);
        services_.handlePendingEvents();
        return true;
    }

    WindowServices& services_;
    std::int32_t size_;
    PartCopier copier_;
    OpenFile rebuilt_;
    std::int64_t total_ = 0;
};

}  // namespace

std::string copiar_partes(WindowServices& services, const std::string& base, std::int64_t headerLength, int n,
                          const std::string& rebuiltPath, std::int32_t size, std::uint32_t* crc32) {
    PartJoiner joiner(services, size);
    std::string result = joiner.run(base, headerLength, n, rebuiltPath);
    // The CRC is handed out even after a failure or a cancel, covering whatever was copied.
    if (crc32) *crc32 = joiner.crc();
    if (result == kCancelledText) {
        std::int16_t zero = 0;
        DrawProgress(services, zero, ProgressBox::barra);
        // The flag is cleared here so that the next operation does not start already cancelled.
        cancelRequested = false;
    }
    return result;
}

}  // namespace zelvo
