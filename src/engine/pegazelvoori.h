// The join engine: rebuilds the original file from a part set.
#pragma once

#include <string>
#include <vector>

#include "engine/outcome.h"
#include "engine/window_services.h"

namespace zelvo {

// Rebuilds the file described by part 0 at request.part0Path (a path ending in ".0" that names
// a regular file; others are refused). Reads CheckDest at the destination step and chkCrcJoin /
// chkDelete1 after the copy, through the services. The whole set is checked against part 0's
// header before anything is written; the file is rebuilt under a temporary name in the
// destination folder and takes its final name (replacing an existing file the user agreed to
// replace) only after its length and, when asked, its CRC-32 passed. On any other outcome the
// disk holds what it held before. The outcome's text is "good" or the text to show the user.
JoinOutcome pegazelvoori(WindowServices& services, const JoinRequest& request);

// Deletes qnombre + "." + i for i = 0 .. cantidad where it exists; returns the parts that exist
// but could not be deleted.
std::vector<std::string> borrar_partes(const std::string& qnombre, int cantidad);

// The digits of valor (trimmed) with "," between groups of three: 1474560 gives 1,474,560.
std::string ponComa(const std::string& valor);

}  // namespace zelvo
