#include "engine/stream_split.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/chunk_ladder.h"
#include "engine/chunk_step.h"
#include "engine/crc32.h"
#include "engine/draw_progress.h"
#include "engine/file_io.h"
#include "engine/folder.h"
#include "engine/part_copier.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/recovery.h"
#include "engine/shared_values.h"
#include "engine/split_lock.h"
#include "engine/text_helpers.h"

namespace zelvo {

namespace {

// Fewer, larger hand-overs between the writer of a pipe and this reader; 1 MiB is what the
// kernel grants any process by default (/proc/sys/fs/pipe-max-size).
constexpr int kPipeBufferSize = 1 << 20;

// Whether a header with this name can be read back: the smallest size a set can have gives the
// shortest header, so a name refused here is refused whatever the stream holds.
bool nameFitsHeader(const std::string& name, std::int64_t size, std::int64_t partSize) {
    return ParsePartHeader(BuildPartHeader(kNoCrcField, name, size, partSize)).has_value();
}

// Reads up to length bytes, waiting for more until length or the end of the input. A signal
// that sets cancelRequested while the read waits ends the wait (cancelled); one that does not
// resumes it.
FileResult readStream(OpenFile& input, unsigned char* buffer, std::size_t length, std::size_t& got,
                      bool& cancelled) {
    got = 0;
    while (got < length) {
        const ssize_t n = ::read(input.fd(), buffer + got, length - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) break;
        if (errno == EAGAIN || errno == EINTR) {
            if (cancelRequested) {
                cancelled = true;
                return std::nullopt;
            }
            // An input handed over without blocking: wait for it here rather than spin.
            if (errno == EAGAIN) {
                pollfd ready{input.fd(), POLLIN, 0};
                ::poll(&ready, 1, -1);
            }
            continue;
        }
        return LastError(FileError::Action::read, input.path());
    }
    return std::nullopt;
}

// Flushes the part name in folder to disk; its write-back started when it was closed.
FileResult flushPart(const Folder& folder, const std::string& name) {
    const std::string path = folder.pathOf(name);
    const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return LastError(FileError::Action::write, path);
    FileResult error = ::fsync(fd) == 0 ? std::nullopt : FileResult(LastError(FileError::Action::write, path));
    ::close(fd);
    return error;
}

class StreamSplitter {
public:
    StreamSplitter(WindowServices& services, const StreamSplitRequest& request, std::int64_t knownLength,
                   bool withCrc, mode_t mode)
        : services_(services), request_(request), knownLength_(knownLength), withCrc_(withCrc), mode_(mode),
          buffer_(static_cast<std::size_t>(kLargestChunk)),
          step_(services, ProgressBox::split, std::max<std::int64_t>(knownLength, 0)) {}

    ~StreamSplitter() { removeWritten(); }

    // Reads the input to its end and writes the set; on any outcome but good nothing of this run
    // is left in the destination.
    Outcome run(OpenFile& input) {
        if (FileResult error = folder_.open(request_.destinationFolder)) return Outcome::failed(error->text());
        if (FileResult error = kept_.createTemporaryIn(folder_, partName(0), mode_))
            return Outcome::failed(error->text());
        Outcome read = readAll(input);
        if (read.good()) read = finishSet();
        if (read.good()) complete_ = true;
        return read;
    }

    std::int64_t bytesRead() const { return done_; }
    int partCount() const { return currentPart_ + 1; }
    std::int32_t crcField() const { return CrcFieldValue(crc_); }

private:
    std::string partName(int k) const { return PartPath(request_.baseName, k); }

    std::int64_t partSize() const { return request_.partSize; }

    Outcome readAll(OpenFile& input) {
        for (;;) {
            const std::int64_t part = done_ / partSize();
            // 1000 whole parts read: floor(N / Z) >= 1000 whatever follows, refused as for a file.
            if (part >= kMostParts) return Outcome::refused(texts::kTooManyParts);
            const auto wanted = static_cast<std::size_t>(std::min(kLargestChunk, partSize() - done_ % partSize()));
            std::size_t got = 0;
            bool cancelled = false;
            if (FileResult error = readStream(input, buffer_.data(), wanted, got, cancelled))
                return Outcome::failed(error->text());
            if (cancelled) return Outcome::cancelled();
            if (got == 0) return {};
            if (part > currentPart_) {
                Outcome opened = openPart(static_cast<int>(part));
                if (!opened.good()) return opened;
            }
            if (FileResult error = writeFully(part == 0 ? kept_ : current_, buffer_.data(), got))
                return Outcome::failed(error->text());
            if (withCrc_) crc_ = crc32Update(crc_, buffer_.data(), got);
            done_ += static_cast<std::int64_t>(got);
            if (!step(static_cast<std::int64_t>(got))) return Outcome::cancelled();
        }
    }

    // Progress: a percentage where the length is known, the bytes read otherwise.
    bool step(std::int64_t chunk) {
        if (knownLength_ >= 0) return step_(chunk);
        if (cancelRequested) return false;
        services_.copyProgress(static_cast<std::uint64_t>(done_), 0);
        services_.handlePendingEvents();
        return true;
    }

    // Part k's first bytes have arrived: part 1's make the stream longer than one part, so the
    // set is started; any later part closes the one before it.
    Outcome openPart(int k) {
        if (k == 1) {
            Outcome started = startSet();
            if (!started.good()) return started;
        } else if (k > 1) {
            Outcome closed = closeCurrent();
            if (!closed.good()) return closed;
        }
        currentPart_ = k;
        if (k == 0) return {};
        if (FileResult error = current_.createExclusive(folder_, partName(k), mode_))
            return Outcome::failed(error->text());
        highestCreated_ = k;
        return {};
    }

    // As the file split does before it writes: under the folder's lock, clears an older set that
    // shows itself as one (refusing a set another split writes or a join reads), and creates
    // part 0, whose lock it keeps to the end, as it keeps the older part 0's.
    Outcome startSet() {
        FolderLock folderLock;
        if (FileResult error = folderLock.lock(folder_)) return Outcome::failed(error->text());
        // The stream is nobody's file: only the user's own older sets are cleared.
        const NewSet set{folder_, request_.baseName, 0, ::geteuid(), 0, 0, ""};
        Outcome cleared = ClearOlderParts(set, olderPart0_);
        if (!cleared.good()) return cleared;
        // Recovery files of an older set would describe parts that are no longer there.
        cleared = ClearOlderRecovery(folder_.pathOf(request_.baseName));
        if (!cleared.good()) return cleared;
        if (FileResult error = part0_.createExclusive(folder_, partName(0), mode_))
            return Outcome::failed(error->text());
        part0Created_ = true;
        LockForTheSplit(part0_);
        return {};
    }

    // Closes the part being written, its write-back started so that the flush at the end waits
    // for little.
    Outcome closeCurrent() {
        if (!current_.isOpen()) return {};
        ::sync_file_range(current_.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
        FileResult error = current_.close();
        return error ? Outcome::failed(error->text()) : Outcome{};
    }

    // The input has ended: the refusals only its length can tell, then part 0 (header and the
    // kept data), every part flushed to disk, part 0 last.
    Outcome finishSet() {
        if (done_ <= partSize()) return Outcome::refused(texts::kSourceTooSmall);
        if (knownLength_ >= 0 && done_ != knownLength_)
            return Outcome::failed(FileError{FileError::Action::shortened, request_.inputName}.text());
        Outcome closed = closeCurrent();
        if (!closed.good()) return closed;
        const std::string name = HeaderNameFor(request_.sourceName);
        if (!nameFitsHeader(name, done_, partSize())) return Outcome::refused(texts::NameDoesNotFitHeader(name));
        const std::string header = BuildPartHeader(withCrc_ ? crcField() : kNoCrcField, name, done_, partSize());
        if (FileResult error = writeFully(part0_, header.data(), header.size())) return Outcome::failed(error->text());
        Outcome copied = copyKeptData();
        if (!copied.good()) return copied;
        for (int k = 1; k <= highestCreated_; ++k)
            if (FileResult error = flushPart(folder_, partName(k))) return Outcome::failed(error->text());
        // The last moment a cancel can still leave nothing: part 0 makes the set whole.
        if (cancelRequested) return Outcome::cancelled();
        if (::fsync(part0_.fd()) != 0) return Outcome::failed(LastError(FileError::Action::write, part0_.path()).text());
        if (::fsync(folder_.fd()) != 0 && errno != EINVAL)
            return Outcome::failed(LastError(FileError::Action::write, folder_.path()).text());
        // Closing part 0 lets its lock go: the set is whole from here on.
        if (FileResult error = part0_.close()) return Outcome::failed(error->text());
        return {};
    }

    // Part 0's data, kept aside while the stream ran, go behind its header.
    Outcome copyKeptData() {
        OpenFile kept;
        if (FileResult error = kept.openSameForReading(kept_)) return Outcome::failed(error->text());
        PartCopier copier(false, true);
        auto result = copier.copy(kept, part0_, partSize(), [](std::int64_t) { return !cancelRequested; });
        if (result.outcome == PartCopier::Outcome::failed) return Outcome::failed(result.error->text());
        if (result.outcome == PartCopier::Outcome::stopped) return Outcome::cancelled();
        FileResult error = kept.close();
        return error ? Outcome::failed(error->text()) : Outcome{};
    }

    // Every part this run created goes unless the set was completed; part 0 last, while its lock
    // still keeps other splits away.
    void removeWritten() {
        if (complete_) return;
        current_.close();
        for (int k = highestCreated_; k >= 1; --k) ::unlinkat(folder_.fd(), partName(k).c_str(), 0);
        if (part0Created_) ::unlinkat(folder_.fd(), partName(0).c_str(), 0);
        part0_.close();
    }

    WindowServices& services_;
    const StreamSplitRequest& request_;
    std::int64_t knownLength_;  // -1 when only the end of the input tells
    bool withCrc_;
    mode_t mode_;
    Folder folder_;      // the destination, opened once
    std::vector<unsigned char> buffer_;
    ChunkStep step_;
    OpenFile kept_;      // part 0's data until the end: an unnamed or hidden file in the destination
    OpenFile part0_;     // created, empty and locked, once the stream outgrows one part
    OpenFile olderPart0_;  // an older set's part 0, locked while its set is replaced
    OpenFile current_;   // the part 1 .. n being written
    std::int64_t done_ = 0;
    std::uint32_t crc_ = 0;
    int currentPart_ = -1;
    int highestCreated_ = 0;  // parts 1 .. this were created by this run
    bool part0Created_ = false;
    bool complete_ = false;
};

// The refusals that need no byte of the input; empty when the split may go on.
std::string checkBeforeReading(const StreamSplitRequest& request, std::int64_t knownLength) {
    if (request.partSize <= 0) return texts::kWrongSize;
    if (knownLength >= 0 && knownLength <= request.partSize) return texts::kSourceTooSmall;
    if (knownLength >= 0 && knownLength / request.partSize >= kMostParts) return texts::kTooManyParts;
    const std::string name = HeaderNameFor(request.sourceName);
    if (!nameFitsHeader(name, request.partSize + 1, request.partSize)) return texts::NameDoesNotFitHeader(name);
    return "";
}

}  // namespace

std::int64_t BlockDeviceLength(int fd) {
    struct stat info {};
    std::uint64_t length = 0;
    if (::fstat(fd, &info) != 0 || !S_ISBLK(info.st_mode) || ::ioctl(fd, BLKGETSIZE64, &length) != 0) return -1;
    return static_cast<std::int64_t>(length);
}

StreamSplitOutcome SplitStream(WindowServices& services, const StreamSplitRequest& request) {
    cancelRequested = false;
    StreamSplitOutcome outcome;
    OpenFile input;
    if (FileResult error = input.duplicate(request.input, request.inputName)) {
        static_cast<Outcome&>(outcome) = Outcome::failed(error->text());
        return outcome;
    }
    struct stat info {};
    if (::fstat(input.fd(), &info) != 0) {
        static_cast<Outcome&>(outcome) = Outcome::failed(LastError(FileError::Action::read, request.inputName).text());
        return outcome;
    }
    const std::int64_t knownLength = BlockDeviceLength(input.fd());
    if (std::string refusal = checkBeforeReading(request, knownLength); !refusal.empty()) {
        static_cast<Outcome&>(outcome) = Outcome::refused(refusal);
        return outcome;
    }
    if (S_ISFIFO(info.st_mode)) ::fcntl(input.fd(), F_SETPIPE_SZ, kPipeBufferSize);
    outcome.startTime = std::time(nullptr);

    const bool withCrc = services.option(EngineOption::storeCrc);
    // Without a length there is no percentage to draw; the bytes read are reported instead.
    if (knownLength >= 0) DrawProgress(services, 0, ProgressBox::split);
    // Parts are never more readable than their input; the umask may narrow them further.
    StreamSplitter splitter(services, request, knownLength, withCrc, info.st_mode & 0777);
    Outcome written = splitter.run(input);
    outcome.bytesRead = splitter.bytesRead();
    if (knownLength >= 0) DrawProgress(services, 0, ProgressBox::split);
    if (written.kind == OutcomeKind::cancelled) cancelRequested = false;
    static_cast<Outcome&>(outcome) = written;
    if (!written.good()) return outcome;
    outcome.partCount = splitter.partCount();
    outcome.crcNotRecordable = withCrc && splitter.crcField() < kLowestCrcField;
    services.setBusyPointer(false);
    outcome.endTime = std::time(nullptr);
    return outcome;
}

}  // namespace zelvo
