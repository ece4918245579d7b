// The recovery files of a part set: PAR 2.0 files beside the parts, recognised by their content,
// read from their packet headers alone (the recovery data themselves are skipped).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// What one PAR 2.0 file says about itself.
struct Par2File {
    std::string setId;                   // the recovery set's 16-byte identifier
    std::int64_t blockSize = 0;          // 0 when the file holds no main packet
    std::vector<std::string> fileNames;  // the files it describes
    std::vector<std::int64_t> fileLengths;
    std::vector<std::uint32_t> recoveryBlocks;  // the exponents of the recovery blocks it holds
};

// Reads the packets of the PAR 2.0 file at path, a regular file of its own; nothing when it is
// not one (no file, a link, other content). Reading stops at the first packet that is cut short
// or does not start with the packet marker.
std::optional<Par2File> ReadPar2File(const std::string& path);

// Whether name is the name of a part of the set whose parts are baseName.0, baseName.1, …
bool IsPartNameOf(const std::string& name, const std::string& baseName);

// The recovery files of the set at base (part 0's path without ".0"), and what they can do.
struct RecoveryFiles {
    std::vector<std::string> paths;      // in name order; the first is the one to hand to par2
    std::vector<std::string> partNames;  // the parts they describe, as names in the folder
    std::int64_t blockSize = 0;
    std::int64_t largestPart = 0;
    int recoveryBlocks = 0;  // distinct recovery blocks among them

    bool empty() const { return paths.empty(); }
    // How many parts, whichever they are, the recovery blocks can rebuild at the least.
    int rebuildableParts() const;
};

// Files named baseName.*.par2 or baseName.par2 in base's folder that are PAR 2.0 by content and
// describe only parts of this set (IsPartNameOf), with the files of the same recovery set.
RecoveryFiles FindRecoveryFiles(const std::string& base);

// Every file named after the set that is PAR 2.0 by content and belongs to a recovery set that
// describes only this set's parts, whichever recovery set: what clearing and deleting remove.
std::vector<std::string> RecoveryFilesOfAnySet(const std::string& base);

}  // namespace zelvo
