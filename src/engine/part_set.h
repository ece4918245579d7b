// The one place that finds, counts and checks the parts of a set on disk: used by the join,
// the verification, `info`, the split's clearing of an older set and the medium loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/file_io.h"
#include "engine/folder.h"
#include "engine/outcome.h"
#include "engine/part_format.h"
#include "engine/window_services.h"

namespace zelvo {

// Whether path can name part 0 of a set: it ends in ".0" after at least one character.
bool IsPart0Path(const std::string& path);

// A path that does not end in ".0" cannot name part 0: the text to refuse it with, else empty.
std::string CheckPart0Path(const std::string& part0Path);

// The checks part 0 itself must pass before its header is read: a path ending in ".0", a file
// that exists, a regular file (not a link, a folder, a device or a pipe, which could lead
// elsewhere or hang the reading) that can be opened for reading. Empty when they pass, else the
// text to refuse it with (an unreadable one with the system's reason).
std::string CheckPart0(const std::string& part0Path);

// A part set opened for reading: the parts' folder opened once, part 0 open and held with a
// shared lock (so no split clears or rewrites the set meanwhile), and its header.
struct SetForReading {
    Folder folder;
    std::string baseName;  // part k is baseName + "." + k in folder
    OpenFile part0;
    PartHeader header;
    bool beingWritten = false;   // a split holds part 0: the set is not whole, whatever it shows
    bool corruptHeader = false;  // part 0 was read and its header is corrupt

    std::string partName(int k) const { return PartPath(baseName, k); }
    std::string partPath(int k) const { return folder.pathOf(partName(k)); }
};

// Opens the set whose part 0 is at part0Path (relative paths are taken from the current folder
// and shown without "./"). Empty when it is open, else the text to refuse it with: the checks of
// CheckPart0 and a corrupt header.
std::string OpenSetForReading(const std::string& part0Path, SetForReading& set);

// The path shown for a path the user gave: made absolute when relative, without "." steps (it
// names the same file).
std::string ShownPath(const std::string& path);

// The number of the last part of the set part 0's header describes: ceil(size / partSize) − 1,
// 0 when size <= partSize; −1 when the header's sizes describe no set (a part size of 0 or
// below, a negative size, more than 1000 parts).
int LastPartNumber(const PartHeader& header);

// Why a set cannot be joined as it stands; none when it can. Front ends (info's status) decide by
// this, never by the text that rides along.
enum class SetProblem { none, corruptHeader, beingWritten, missingPart, notRegular, wrongLength };

struct SetCheck {
    SetProblem problem = SetProblem::none;
    std::string text;   // the text a join gives for the problem; empty when there is none
    int lastPart = -1;  // n, the last part's number; -1 when the header describes no set
};

// The whole set checked against part 0's header before anything is written or deleted: sizes
// that describe a set, not a set a split is still writing, parts 1 to n present and regular files
// (the missing-part text for the first missing number), part 0 holding partSize data bytes (size
// when n is 0), parts 1 to n−1 exactly partSize bytes, part n the rest (the wrong-length text for
// the first wrong part).
SetCheck CheckSet(const SetForReading& set);

// CheckSet's text alone; sets n.
std::string CheckWholeSet(const SetForReading& set, int& n);

// The data bytes part k must hold in a set whose last part is n.
std::int64_t ExpectedDataLength(const PartHeader& header, int n, int k);

// base of a part set: part 0's path without its final ".0".
std::string PartSetBase(const std::string& part0Path);

// Whether part k of the set is there to be read.
bool PartPresent(const SetForReading& set, int k);

// The number of parts present among base.1 .. base.999, probing in order and stopping right
// after the fifth absent number (absences counted in total, not in a row); what `info` shows.
int CountDataParts(const SetForReading& set);

// The refusal when a file named name cannot be created in folder because the name is longer
// than its file system takes (a stored name grows when converted to UTF-8); empty when it fits.
std::string CheckNameFits(const Folder& folder, const std::string& name);

// The length check of a rebuilt file (or of the data a set holds): empty when they agree.
std::string CheckRebuiltLength(std::int64_t actualLength, std::int64_t expectedLength);

// What a split needs to know to make room for its set in folder.
struct NewSet {
    const Folder& folder;
    std::string baseName;   // the parts are baseName.0 .. baseName.lastPart
    int lastPart = 0;
    uid_t sourceOwner = 0;  // the owner of the file being split
    dev_t sourceDevice = 0;  // and its identity
    ino_t sourceInode = 0;
    // The source's name when it lies in folder (compared without case), else empty.
    std::string sourceNameHere;
};

// Makes room for a new set. Deletes only an older set that shows itself as one: a regular
// part 0 whose header reads, whose parts 1 .. n (n from that header) that are there are regular
// files of part 0's owner, each of the length the header gives (the last one there may be
// shorter, as a split stopped in the middle leaves it), and whose owner is the user running the
// split or the owner of the source. Any other entry at one of the new set's names, an older set
// that fails those checks, a set another split writes or a join reads, and a source that is one
// of the names written or cleared (names compared without case) refuse the split before anything
// is deleted, with a text naming it. The older part 0 stays locked in olderPart0 until the split
// ends. The outcome is good, refused with the text, or failed with a deletion's.
Outcome ClearOlderParts(const NewSet& set, OpenFile& olderPart0);

// What is on disk for a part set, without writing anything, as `info` shows it.
struct PartSetReport {
    // Part 0's header; nothing when it cannot be read (status corruptHeader).
    std::optional<PartHeader> header;
    // The parts present among the numbers the header names (0 to n), so that it reaches
    // partsExpected exactly when no part is missing. When the header describes no set, the parts
    // present among 0 to 999, probing in order up to the fifth absent number.
    int partsFound = 0;
    // ceiling(size / partSize), 1 for an empty file; nothing when the header describes no set.
    std::optional<int> partsExpected;
    SetProblem status = SetProblem::none;
    std::string problem;     // empty when the set is whole; else the text a join would give
};
// Nothing only when part0Path fails CheckPart0 (not a ".0" path, absent, not a regular file,
// unreadable).
std::optional<PartSetReport> InspectPartSet(const std::string& part0Path);

// Every check of the join (part 0, its header, the whole set, that the stored name can be
// created beside the parts, where the join rebuilds by default, and the CRC-32 when one is recorded and
// checkCrc is on) without writing anything. Progress goes to the join box.
Outcome VerifyPartSet(WindowServices& services, const std::string& part0Path);

}  // namespace zelvo
