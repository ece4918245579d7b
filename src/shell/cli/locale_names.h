// File names in the character set of the locale zelvo-cli runs in (LC_CTYPE), against the UTF-8
// that part 0's header is written from and read into.
#pragma once

#include <optional>
#include <string>

namespace zelvo::cli {

// The character set of the locale: "UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" (the C locale) …
std::string localeCharset();

// A file name as UTF-8. Taken as it is when the locale's set is UTF-8, or plain ASCII as in the
// C locale, where a name's bytes carry no set of their own; decoded from the locale's set
// otherwise. Nothing when the name holds a byte sequence that set does not define.
std::optional<std::string> nameToUtf8(const std::string& name);

// A UTF-8 name (from a header) as the locale writes file names, under the same rule; nothing when
// one of its characters has no code in the locale's set.
std::optional<std::string> nameFromUtf8(const std::string& utf8);

}  // namespace zelvo::cli
