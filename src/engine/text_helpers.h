// Small text helpers shared by the engines and both front ends.
#pragma once

#include <string>
#include <string_view>

namespace zelvo {

// text without its leading and trailing blanks (spaces only, as the program's texts are trimmed).
std::string TrimBlanks(std::string_view text);

// The digits of a decimal number (blanks around it ignored) with "," between groups of three:
// "1474560" gives "1,474,560"; leading zeros go, zero stays "0"; blanks alone give "".
std::string GroupThousands(const std::string& digits);

}  // namespace zelvo
