// The join engine: rebuilds the original file from a part set.
#pragma once

#include <cstdint>
#include <string>

#include "engine/window_services.h"

namespace zelvo {

// Rebuilds the file described by part 0 at zelvofile (a path ending in ".0"; others are
// refused). Reads CheckDest at the destination step and chkCrcJoin / chkDelete1 after the copy,
// through the services. Never writes over one of the parts, and replaces an existing file only
// once the set passed its count, gap and length checks. Returns "good" or the text to show the
// user; once the copy has begun the rebuilt file stays, whatever the outcome.
std::string pegazelvoori(WindowServices& services, const std::string& zelvofile);

// Deletes qnombre + "." + i for i = 0 .. cantidad where it exists; failures are skipped.
void borrar_partes(const std::string& qnombre, int cantidad);

// The digits of valor (trimmed) with "," between groups of three: 1474560 gives 1,474,560.
std::string ponComa(const std::string& valor);

}  // namespace zelvo
