// File names compared as FAT, exFAT, NTFS and case-folded ext4 folders compare them: two names
// that differ only in case may be one file there.
#pragma once

#include <string>

namespace zelvo {

// name with every character replaced by the lower case of its upper case ("Ä" and "ä" give
// "ä", "ς" and "Σ" give "σ", "ß" stays), by Unicode's simple case mappings; bytes that are not
// well-formed UTF-8 stay as they are.
std::string FoldCase(const std::string& name);

// Whether a and b name one file where case is not told apart.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace zelvo
