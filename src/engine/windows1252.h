// Names travel in part headers as Windows-1252 bytes, so part sets move between systems with
// their accented names intact.
#pragma once

#include <string>

namespace zelvo {

// UTF-8 text to Windows-1252 bytes, one byte per character. A character without a
// Windows-1252 byte, an invalid UTF-8 byte, and "?" itself become "_", so the result never
// holds the header marker "?????".
std::string ToWindows1252(const std::string& utf8);

// Windows-1252 bytes to UTF-8. The five bytes Windows-1252 leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, as on Windows.
std::string FromWindows1252(const std::string& bytes);

}  // namespace zelvo
