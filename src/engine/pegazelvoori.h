// The join engine: rebuilds the original file from a part set.
#pragma once

#include <string>

#include "engine/outcome.h"
#include "engine/window_services.h"

namespace zelvo {

// Rebuilds the file described by part 0 at request.part0Path (a path ending in ".0"; others are
// refused). Reads CheckDest at the destination step and chkCrcJoin / chkDelete1 after the copy,
// through the services. Never writes over one of the parts, and replaces an existing file only
// once the set passed its count, gap and length checks. The outcome's text is "good" or the
// text to show the user; once the copy has begun the rebuilt file stays, whatever the outcome.
JoinOutcome pegazelvoori(WindowServices& services, const JoinRequest& request);

// Deletes qnombre + "." + i for i = 0 .. cantidad where it exists; failures are skipped.
void borrar_partes(const std::string& qnombre, int cantidad);

// The digits of valor (trimmed) with "," between groups of three: 1474560 gives 1,474,560.
std::string ponComa(const std::string& valor);

}  // namespace zelvo
