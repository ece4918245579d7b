// The folder browser: Qt's own directory dialog, starting at the top of the file system.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace zelvo {

// Only folders of the file system can be confirmed (the only kind Qt's dialog offers).
constexpr std::uint32_t kBrowseOnlyFileSystemFolders = 1;
// The level that lists the drives; on Linux the root of the file system, "/".
constexpr int kBrowseRootDrives = 17;

// Shows the folder browser owned by owner (centred on the screen without one) with the given
// title, starting at "/". Returns the chosen folder without a trailing "/" ("/" itself stays
// "/"), or an empty text when the user cancelled. The browser reads and writes no settings.
// flags and root are taken for what they ask on every call: file-system folders only,
// starting at the top.
std::string BrowseForFolder(QWidget* owner, const std::string& title, std::uint32_t flags,
                            int root);

}  // namespace zelvo
