/*
 * Writes a part set's original bytes to an open descriptor. JoinToStream checks part 0 and the
 * whole set before any output, duplicates the caller's descriptor and widens it when it is a pipe.
 * copySet then opens each part in order and hands its data to one PartCopier, using dataLength for
 * each part's byte count and the ChunkStep for progress and cancelling. A recorded CRC-32 can only
 * be compared once every byte has already gone out.
 */
#include "engine/stream_join.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/chunk_step.h"
#include "engine/draw_progress.h"
#include "engine/file_io.h"
#include "engine/part_copier.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/shared_values.h"

namespace zelvo {

namespace {

// Fewer, larger hand-overs to the reader of a pipe; 1 MiB is what the kernel grants any process
// by default (/proc/sys/fs/pipe-max-size).
constexpr int kPipeBufferSize = 1 << 20;

// The data bytes part k holds in a set of n + 1 parts that passed the whole-set check.
std::int64_t dataLength(const PartHeader& header, int n, int k) {
    // A set of one part: part 0 holds all the source's bytes.
    if (n == 0) return header.size;
    // Example: size 2500, partSize 1000, n = 2 gives 1000, 1000 and 2500 - 2000 = 500.
    return k < n ? header.partSize : header.size - header.partSize * n;
}

// Copies the data of parts 0 .. n, in order, to output.
Outcome copySet(WindowServices& services, const std::string& base, const PartHeader& header, int n,
                OpenFile& output, PartCopier& copier) {
    ChunkStep step(services, ProgressBox::join, header.size);
    for (int k = 0; k <= n; ++k) {
        OpenFile part;
        FileResult error = part.openRegularForReading(PartPath(base, k));
        // Part 0 opens with its header, so the copy starts just past it; other parts hold only
        // data.
        if (!error && k == 0 && ::lseek(part.fd(), static_cast<off_t>(header.headerLength), SEEK_SET) < 0)
            error = LastError(FileError::Action::read, part.path());
        if (error) return Outcome::failed(error->text());
        auto result = copier.copy(part, output, dataLength(header, n, k), [&step](std::int64_t chunk) { return step(chunk); });
        if (result.outcome == PartCopier::Outcome::failed) return Outcome::failed(result.error->text());
        if (result.outcome == PartCopier::Outcome::stopped) return Outcome::cancelled();
        if ((error = part.close())) return Outcome::failed(error->text());
    }
    return {};
}

}  // namespace

Outcome JoinToStream(WindowServices& services, const std::string& part0Path, int output,
                     const std::string& outputName) {
    // Cleared first so that a cancel left from earlier work does not stop this join at its first
    // chunk.
    cancelRequested = false;
    std::string error = CheckPart0(part0Path);
    if (!error.empty()) return Outcome::refused(error);
    const std::optional<PartHeader> header = ReadPartHeader(part0Path);
    if (!header) return Outcome::refused(texts::kCorruptPart0);
    const std::string base = PartSetBase(part0Path);
    int n = 0;
    // Sets n to the highest part number of the set.
    error = CheckWholeSet(base, *header, n);
    if (!error.empty()) return Outcome::refused(error);

    OpenFile out;
    // A duplicate, so that closing out leaves the caller's descriptor open.
    if (FileResult failure = out.duplicate(output, outputName)) return Outcome::failed(failure->text());
    struct stat info {};
    // A failed widening is ignored; the copy goes on with the pipe's own buffer.
    if (::fstat(out.fd(), &info) == 0 && S_ISFIFO(info.st_mode)) ::fcntl(out.fd(), F_SETPIPE_SZ, kPipeBufferSize);
    const bool recorded = header->crcField >= kLowestCrcField;
    const bool check = services.option(EngineOption::checkCrc);
    PartCopier copier(recorded && check, true);
    Outcome copied = copySet(services, base, *header, n, out, copier);
    DrawProgress(services, 0, ProgressBox::join);
    // A cancel is consumed here so that the next operation starts without it.
    if (copied.kind == OutcomeKind::cancelled) cancelRequested = false;
    if (!copied.good()) return copied;
    if (FileResult failure = out.close()) return Outcome::failed(failure->text());
    // Output is already written, so a mismatch only reports the bytes as bad.
    if (recorded && check && CrcFieldValue(copier.crc()) != header->crcField) return Outcome::refused(texts::kCrcMismatch);
    if (!recorded && check)
        services.showMessage(MessageKind::uncheckedSet, texts::kSplitWithoutCrc, BoxButtons::ok, BoxIcon::critical,
                             texts::kSkippingCheckTitle);
    return {};
}

}  // namespace zelvo
