// The one place that finds, counts and checks the parts of a set on disk: used by the join,
// the verification, `info`, the split's clearing of an older set and the medium loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/outcome.h"
#include "engine/part_format.h"
#include "engine/window_services.h"

namespace zelvo {

// Whether path can name part 0 of a set: it ends in ".0" after at least one character.
bool IsPart0Path(const std::string& path);

// A path that does not end in ".0" cannot name part 0: the text to refuse it with, else empty.
std::string CheckPart0Path(const std::string& part0Path);

// The checks part 0 itself must pass before its header is read: a path ending in ".0", a file
// that exists, and a regular file (not a link, a folder, a device or a pipe, which could lead
// elsewhere or hang the reading). Empty when they pass, else the text to refuse it with.
std::string CheckPart0(const std::string& part0Path);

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
SetCheck CheckSet(const std::string& base, const PartHeader& header);

// CheckSet's text alone; sets n.
std::string CheckWholeSet(const std::string& base, const PartHeader& header, int& n);

// base of a part set: part 0's path without its final ".0".
std::string PartSetBase(const std::string& part0Path);

// Whether part k of the set is there to be read.
bool PartPresent(const std::string& base, int k);

// The number of parts present among base.1 .. base.999, probing in order and stopping right
// after the fifth absent number (absences counted in total, not in a row); what `info` shows.
int CountDataParts(const std::string& base);

// The length check of a rebuilt file (or of the data a set holds): empty when they agree.
std::string CheckRebuiltLength(std::int64_t actualLength, std::int64_t expectedLength);

// Makes room for a new set base.0 .. base.lastPart. Deletes only an older set that shows itself
// as one: a regular base.0 whose header reads, and those of its parts 1 .. n (n from that
// header) that are regular files. Any other entry at one of the new set's names (a file, a link,
// a folder, anything) is left alone and the split refused, before anything is deleted, with a
// text naming it. The outcome is good, refused with that text, or failed with a deletion's.
Outcome ClearOlderParts(const std::string& base, int lastPart);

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
// Nothing only when part0Path fails CheckPart0 (not a ".0" path, absent, not a regular file).
std::optional<PartSetReport> InspectPartSet(const std::string& part0Path);

// Every check of the join (part 0, its header, the whole set, and the CRC-32 when one is
// recorded and checkCrc is on) without writing anything. Progress goes to the join box.
Outcome VerifyPartSet(WindowServices& services, const std::string& part0Path);

}  // namespace zelvo
