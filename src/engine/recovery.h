// Recovery data for a part set: PAR 2.0 files beside the parts (BASE.par2, BASE.volXX+YY.par2),
// so that any PAR2 tool can check and repair the set. The par2 program found on PATH makes them,
// checks the parts against them and rebuilds what is missing or damaged.
#pragma once

#include <string>
#include <vector>

#include "engine/file_error.h"
#include "engine/outcome.h"
#include "engine/recovery_files.h"
#include "engine/window_services.h"

namespace zelvo {

inline constexpr const char* kRecoveryProgram = "par2";

// Writes recovery files for parts 0 .. lastPart of the set at base such that any `blocks` parts
// lost or damaged can be rebuilt: one block per part (the block size holds part 0, the largest
// part, header included) and `blocks` recovery blocks. The files are made in a hidden folder
// beside the parts and moved in only when par2 has finished, so no half-written recovery file
// ever carries a set's name; a cancel or a failure leaves none. Progress goes to box.
Outcome CreateRecovery(WindowServices& services, ProgressBox box, const std::string& base, int lastPart, int blocks);

enum class PartCondition { missing, damaged };

struct BadPart {
    std::string path;
    PartCondition condition;
};

// What the recovery files say of the parts.
struct RecoveryCheck {
    std::vector<BadPart> badParts;  // missing or damaged parts, in part order
    bool repairable = false;        // the recovery data can rebuild every one of them
    int beyondRepair = 0;           // parts they cannot rebuild when not repairable
};

// Checks every part the recovery files describe against them, reading only. The outcome is not
// good when the check could not be made (par2 missing, unusable recovery files, a cancel).
Outcome CheckAgainstRecovery(WindowServices& services, ProgressBox box, const std::string& base,
                             const RecoveryFiles& files, RecoveryCheck& check);

// Whether a join of part0Path that ended with outcome may have failed on parts its recovery
// files can rebuild, so that checking them is worth the read: there are recovery files, and
// the parts are incomplete or of the wrong length, or failed a read, or crcChecked (only the
// CRC-32 tells a changed byte). Never for a cancelled join.
bool WorthCheckingAgainstRecovery(const std::string& part0Path, const Outcome& outcome, bool crcChecked);

struct RepairOutcome : Outcome {
    std::vector<BadPart> rebuilt;  // the parts written anew
};

// Rebuilds the missing and damaged parts of the set of part 0 at part0Path in place from its
// recovery files, then checks the whole set (lengths and the stored CRC-32). The rebuilt parts
// are written in a hidden work folder and each renamed onto its name; nothing else is left
// behind (no copies of damaged parts) and the recovery files stay. Refused, with nothing
// changed, when there are no recovery files or the damage is beyond them (the text says how
// many parts cannot be rebuilt). Progress goes to box; a cancel before the parts are moved in
// changes nothing.
RepairOutcome RepairPartSet(WindowServices& services, ProgressBox box, const std::string& part0Path);

// Deletes the recovery files an older set of this base left (RecoveryFilesOfAnySet) before a
// split writes a new set there: failed, naming the file, when one cannot be deleted.
Outcome ClearOlderRecovery(const std::string& base);

// Deletes the recovery files of the set at base (RecoveryFilesOfAnySet). Returns those that
// could not be deleted, with the system's reason.
std::vector<FileError> DeleteRecoveryFiles(const std::string& base);

}  // namespace zelvo
