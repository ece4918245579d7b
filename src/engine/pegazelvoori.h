// The join engine: rebuilds the original file from a part set.
#pragma once

#include <cstdint>
#include <string>

#include "engine/window_services.h"

namespace zelvo {

// Rebuilds the file described by part 0 at zelvofile (a path ending in ".0"). Reads CheckDest
// at the destination step and chkCrcJoin / chkDelete1 after the copy, through the services.
// Returns "good" or the text to show the user.
std::string pegazelvoori(WindowServices& services, const std::string& zelvofile);

// Deletes qnombre + "." + i for i = 0 .. cantidad where it exists; failures are skipped.
void borrar_partes(const std::string& qnombre, int cantidad);

// The digits of valor (trimmed) with "," between groups of three: 1474560 gives 1,474,560.
std::string ponComa(const std::string& valor);

}  // namespace zelvo
