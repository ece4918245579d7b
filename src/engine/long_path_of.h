// The form of a command-line path the program works with.
#pragma once

#include <string>

namespace zelvo {

// Returns path made absolute (relative paths are taken from the current folder; nothing else
// is changed: no case folding, no resolving of links or "..") when it names an existing entry,
// and an empty text when it is empty or names nothing.
std::string LongPathOf(const std::string& path);

}  // namespace zelvo
