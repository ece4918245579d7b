// The texts of the files that tie Zelvo into a Linux desktop: desktop entries, the file-manager
// actions, the MIME package, and the edits of mimeapps.list and user-dirs.dirs readings.
// Pure text functions; nothing here touches the disk.
#pragma once

#include <optional>
#include <string>

namespace zelvo {

// The MIME type of a part 0 and the desktop entry that opens it.
inline constexpr const char* kPart0MimeType = "application/x-zelvo-part0";
inline constexpr const char* kDesktopFileName = "zelvo.desktop";

// Every file Zelvo writes into the user's folders carries this text; a file without it is
// another program's and is never replaced.
inline constexpr const char* kOwnershipMarker = "X-Zelvo=true";

// The program path as one argument of a desktop entry's Exec= value: always in double quotes,
// with ", `, $ and the backslash escaped inside them, then escaped again as a desktop-entry
// string (every backslash doubled), and % written as %%. Nothing when the path cannot be
// written safely: empty, not UTF-8, or holding a control character.
std::optional<std::string> ExecQuotedPath(const std::string& programPath);

// text as one word for /bin/sh: in single quotes, each ' written as '\''.
std::string ShellQuoted(const std::string& text);

// The application entry (applications menu and desktop launcher): opens one file with the
// program at programPath and declares the part 0 type. Nothing when ExecQuotedPath refuses.
std::optional<std::string> LauncherEntry(const std::string& programPath);

// A Dolphin service menu that runs the program on the selected file.
std::optional<std::string> ServiceMenuEntry(const std::string& programPath);

// A Nautilus script that runs the program on the first selected file.
std::string NautilusScript(const std::string& programPath);

// The shared-mime-info package for part 0 files, recognised by content alone: the "?????"
// markers at offsets 0 and 9 of the header. No name pattern: "*.0" would also claim shared
// libraries (libGLX.so.0) and any other file whose name ends in ".0".
std::string MimePackage();

// mimeapps.list text with kPart0MimeType's default set to zelvo.desktop in
// [Default Applications]; every other line is kept as it was. The section is added at the end
// when it is missing; repeated keys of our type in that section are folded into one line.
std::string WithDefaultHandler(const std::string& mimeappsText);

// The desktop folder that user-dirs.dirs text names (XDG_DESKTOP_DIR, "$HOME/…" or an absolute
// path, the last assignment counting), given the home folder. "$HOME/Desktop" when the text
// names none; nothing when it names the home folder itself (the user switched the desktop off).
std::optional<std::string> DesktopFolderFromUserDirs(const std::string& userDirsText,
                                                     const std::string& home);

}  // namespace zelvo
