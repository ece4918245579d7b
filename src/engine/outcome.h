// What a split or a join is asked to do, and how it ended.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/file_error.h"
#include "engine/texts.h"

namespace zelvo {

// good: the work was done; cancelled: the user stopped it; refused: a check failed before
// anything was written or deleted; failed: the file system failed while working.
enum class OutcomeKind { good, cancelled, refused, failed };

struct Outcome {
    OutcomeKind kind = OutcomeKind::good;
    std::string text = texts::kGood;  // the result text for the user, exactly as the engine gives it

    bool good() const { return kind == OutcomeKind::good; }
    static Outcome refused(std::string text) { return {OutcomeKind::refused, std::move(text)}; }
    static Outcome failed(std::string text) { return {OutcomeKind::failed, std::move(text)}; }
    static Outcome cancelled() { return {OutcomeKind::cancelled, texts::kCancelled}; }
};

struct SplitRequest {
    std::string source;
    std::string destinationFolder;  // with or without a final "/"
    std::string baseName;           // the parts are baseName.0, baseName.1, ...
    std::int64_t partSize = 0;
    // The name part 0 records, in UTF-8; empty for the source's own (HeaderNameOf). A front end
    // that knows the name's character set gives it decoded.
    std::string headerName = {};
};

// The file a split read, as it was when the split began: device and inode name the file, length,
// modification and change times tell whether it changed since (a write in place that restores
// the length and the modification time still moves the change time).
struct SourceState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t length = -1;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const SourceState&) const = default;
};

struct SplitOutcome : Outcome {
    int partCount = 0;           // part files written, on success; left on disk, when stopped midway
    std::time_t startTime = 0;   // one-second resolution, for the elapsed-time line
    std::time_t endTime = 0;
    SourceState source{};        // on success: what the parts hold, for deleting the source safely
    bool crcNotRecordable = false;  // a CRC-32 was taken whose field every reader takes as "none"
};

struct JoinRequest {
    std::string part0Path;  // must end in ".0"
};

struct JoinOutcome : Outcome {
    std::string rebuiltPath;              // where the original was rebuilt, once known
    std::vector<FileError> partsKept;     // parts (and recovery files) a good join was asked to delete but
                                          // could not, and why
};

}  // namespace zelvo
