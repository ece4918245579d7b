// Making texts safe and tidy for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace zelvo::cli {

// The text with "\r\n" line ends turned into "\n", and every other control character (names
// in a part header come from outside) shown as \xNN so it cannot move the cursor or restyle
// the terminal. Tabs and "\n" stay.
std::string terminalText(std::string_view text);

// A value for a one-line "key: value" report: like terminalText, but "\n" and tabs are shown as
// \xNN too, so that a value cannot start a line of its own.
std::string terminalField(std::string_view text);

// An error or a warning about file in the GNU form: "zelvo-cli: " + file + ": " + text.
std::string errorLine(std::string_view file, std::string_view text);

// terminalText, ending in exactly one "\n" unless it already ends in one.
std::string terminalLine(std::string_view text);

}  // namespace zelvo::cli
