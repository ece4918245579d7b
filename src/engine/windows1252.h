// Names travel in part headers as Windows-1252 bytes, so part sets move between systems with
// their accented names intact; a name Windows-1252 cannot hold travels as UTF-8 instead.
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

// The bytes of a part header's name field for a name given in UTF-8. A name whose every
// character has a Windows-1252 byte is stored as ToWindows1252 stores it, exactly as older
// readers expect. Any other name is stored as UTF-8 (our own extension, which single-code-page
// readers cannot read) rather than losing its letters; "?" and malformed bytes still become
// "_", so the field never holds the marker "?????".
std::string NameFieldBytes(const std::string& utf8);

// The name, in UTF-8, that a name field's bytes hold. A field that is well-formed UTF-8 and
// holds at least one multi-byte character is taken as UTF-8; anything else (plain ASCII, or
// bytes that are not UTF-8) as Windows-1252. A Windows-1252 name whose bytes happen to form
// such UTF-8 ("Ã©" stored as C3 A9) is therefore read as UTF-8 ("é").
std::string NameFromField(const std::string& bytes);

}  // namespace zelvo
