// The key filter of the destination panel's new-folder name box (Txt_Folder): only the
// unaccented ASCII letters get in, and Backspace removes the one character before the caret.
#pragma once

#include <string>

namespace zelvo {

// The name box as the filter sees it: its text and the caret (characters before it).
struct FolderNameBox {
    std::u16string text;
    int caret = 0;
};

constexpr int kBackspaceKey = 8;

// Txt_Folder_KeyPress: keyAscii is the typed character's code. Returns the code to let
// through (a letter A-Z or a-z, unchanged) or 0 to swallow it. Backspace is swallowed too, and
// on a box that is not empty it removes the character just before the caret itself and moves
// the caret back one place; at the start of the text it changes nothing. A selection is not
// deleted as a whole.
int Txt_Folder_KeyPress(int keyAscii, FolderNameBox& box);

}  // namespace zelvo
