// The part-set format: part names, part 0's header, and what a reader finds on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/window_services.h"

namespace zelvo {

// Part 0's header as a reader finds it. Texts are UTF-8 (stored as Windows-1252).
struct PartHeader {
    std::int32_t crcField = 0;      // >= 700: a recorded CRC-32; below: none
    std::string name;               // the original file's name, as stored (not trimmed)
    std::int32_t size = 0;          // the original file's length
    std::int32_t partSize = 0;      // length of every middle part
    std::int64_t headerLength = 0;  // H: part 0's data start at this offset
};

// Reads and checks the header in the first 280 bytes of part 0; nothing when it is missing,
// unreadable or corrupt (a blank name, a name that is not a plain file name, a field that is
// not a whole number in 32-bit range, a marker missing).
std::optional<PartHeader> ReadPartHeader(const std::string& part0Path);

// What is on disk for a part set, without writing anything.
struct PartSetReport {
    PartHeader header;
    int partsFound = 0;      // part files present, part 0 included
    int partsExpected = 0;   // ceiling(size / partSize)
    std::string status;      // "complete", or what is missing or wrong
};
std::optional<PartSetReport> InspectPartSet(const std::string& part0Path);

// Every check of the join (header, count, gaps, lengths, total length, and the CRC-32 when one
// is recorded) without writing anything: "OK", or the text the join would give.
std::string VerifyPartSet(WindowServices& services, const std::string& part0Path);

}  // namespace zelvo
