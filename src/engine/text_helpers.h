// Small text helpers shared by the engines and both front ends.
#pragma once

#include <string>
#include <string_view>

namespace zelvo {

// text without its leading and trailing blanks (spaces only, as the program's texts are trimmed).
std::string TrimBlanks(std::string_view text);

}  // namespace zelvo
