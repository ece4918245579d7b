/*
 * Passes only unaccented ASCII letters and carries out Backspace on the box's text and caret
 * itself; every other code comes back as 0.
 */
#include "window/FolderNameFilter.h"

#include <algorithm>

namespace zelvo {
namespace {

bool isAsciiLetter(int code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }

void removeBeforeCaret(FolderNameBox& box) {
    int length = static_cast<int>(box.text.size());
    // A caret beyond the text is clamped first: caret 9 on "abc" removes 'c' and leaves the caret
    // at 2.
    int caret = std::clamp(box.caret, 0, length);
    if (caret > 0) box.text.erase(static_cast<std::size_t>(caret - 1), 1);
    box.caret = std::max(caret - 1, 0);
}

}  // namespace

int Txt_Folder_KeyPress(int keyAscii, FolderNameBox& box) {
    if (isAsciiLetter(keyAscii)) return keyAscii;
    if (keyAscii == kBackspaceKey && !box.text.empty()) removeBeforeCaret(box);
    return 0;
}

}  // namespace zelvo
