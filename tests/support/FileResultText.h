// File results as the texts a user would read, so that tests compare them exactly.
#pragma once

#include <string>

#include "engine/file_error.h"

namespace zelvo::test {

// Empty on success, else the failure's full sentence.
inline std::string text(const FileResult& result) { return result ? result->text() : ""; }

}  // namespace zelvo::test
