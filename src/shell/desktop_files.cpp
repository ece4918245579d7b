/*
 * Builds the texts of the files that tie the program into a Linux desktop, and reads the settings
 * files it edits, all as string work. ExecQuotedPath gates LauncherEntry and ServiceMenuEntry:
 * when it refuses a path, neither entry is produced, while NautilusScript quotes any path with
 * ShellQuoted. WithDefaultHandler and DesktopFolderFromUserDirs share a small line reader
 * (SplitLines, Trimmed, KeyOf, IsSectionHeader) that treats their input as key=value lines under
 * bracketed headers. Each generated file text embeds kOwnershipMarker.
 */
#include "shell/desktop_files.h"

#include "engine/utf8.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace zelvo {

namespace {

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view text) {
    // i advances by each decoded sequence's length, and an empty text counts as UTF-8.
    for (std::size_t i = 0; i < text.size();) {
        const auto character = DecodeUtf8At(text, i);
        if (!character) return false;
        i += character->length;
    }
    return true;
}

bool HasControlCharacter(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab and newline fall below 0x20 and count too, while bytes from 0x80 up (multi-byte
        // UTF-8) do not.
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final '\n' adds no empty last line: "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a";
    // an empty text gives no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string_view Trimmed(std::string_view text) {
    // '\r' is trimmed as well, so files with CRLF line ends read like LF ones.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsSectionHeader(std::string_view line) {
    const auto trimmed = Trimmed(line);
    return !trimmed.empty() && trimmed.front() == '[';
}

// The key of a "key=value" line, trimmed; empty for comments and other lines.
std::string_view KeyOf(std::string_view line) {
    const auto trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() == '#') return {};
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos) return {};
    return Trimmed(trimmed.substr(0, equals));
}

// The value of a user-dirs.dirs assignment in double quotes, its backslash escapes undone.
std::optional<std::string> QuotedValue(std::string_view value) {
    value = Trimmed(value);
    // A value without both enclosing quotes is rejected; a pair of quotes alone gives an empty
    // string.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the character after it is kept as is, so a\"b becomes a"b. A
        // backslash at the very end stays.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        result += value[i];
    }
    return result;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::optional<std::string> ExecQuotedPath(const std::string& programPath) {
    if (programPath.empty() || !IsUtf8(programPath) || HasControlCharacter(programPath)) {
        return std::nullopt;
    }
    std::string quoted = "\"";
    // First level: a shell-like quoting inside double quotes, so the path /a$b becomes "/a\$b".
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The Exec value is itself a desktop-entry string, whose reader undoes one level of "\\".
    std::string escaped;
    // Second level: the desktop-entry reader undoes doubled backslashes, so "/a\$b" is stored as
    // "/a\\$b". A lone % would start a field code such as the %f the callers append, so it is
    // doubled.
    for (char c : quoted) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '%') escaped += "%%";
        else escaped += c;
    }
    return escaped;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Each ' closes the quote, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::optional<std::string> LauncherEntry(const std::string& programPath) {
    const auto exec = ExecQuotedPath(programPath);
    if (!exec) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=Zelvo\n"
           "GenericName=Cortador de archivos\n"
           "Comment=Corta un archivo en partes y vuelve a pegarlas\n"
           "Exec=" + *exec + " %f\n"
           "Icon=zelvo\n"
           "Terminal=false\n"
           "Categories=Utility;Archiving;\n"
           "MimeType=" + std::string(kPart0MimeType) + ";\n"
           "Keywords=cortar;pegar;partes;dividir;unir;\n" +
           std::string(kOwnershipMarker) + "\n";
}

std::optional<std::string> ServiceMenuEntry(const std::string& programPath) {
    const auto exec = ExecQuotedPath(programPath);
    if (!exec) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "MimeType=all/allfiles;\n"
           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
           "Actions=zelvo;\n" +
           std::string(kOwnershipMarker) + "\n"
           "\n"
           "[Desktop Action zelvo]\n"
           "Name=Enviar a Zelvo\n"
           "Icon=zelvo\n"
           "Exec=" + *exec + " %f\n";
}

std::string NautilusScript(const std::string& programPath) {
    // ${file:+"$file"} passes no argument at all when no file was given, rather than an empty one.
    return "#!/bin/sh\n"
           "# " + std::string(kOwnershipMarker) + "\n"
           "# Envia el archivo elegido a Zelvo: pega una parte 0, ofrece cortar cualquier otro.\n"
           "file=${1-}\n"
           "# A name that begins with \"-\" must not be read as an option.\n"
           "case $file in -*) file=./$file ;; esac\n"
           "exec " + ShellQuoted(programPath) + " ${file:+\"$file\"}\n";
}

std::string MimePackage() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- " + std::string(kOwnershipMarker) + " -->\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + std::string(kPart0MimeType) + "\">\n"
           "    <comment>Parte 0 de un archivo cortado con Zelvo</comment>\n"
           "    <sub-class-of type=\"application/octet-stream\"/>\n"
           "    <icon name=\"zelvo\"/>\n"
           "    <magic priority=\"50\">\n"
           "      <match type=\"string\" offset=\"0\" value=\"?????\">\n"
           "        <match type=\"string\" offset=\"9\" value=\"?????\"/>\n"
           "      </match>\n"
           "    </magic>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string WithDefaultHandler(const std::string& mimeappsText) {
    const std::string section = "[Default Applications]";
    const std::string entry = std::string(kPart0MimeType) + "=" + kDesktopFileName + ";";
    std::vector<std::string> result;
    bool inSection = false;
    bool written = false;
    for (const auto& line : SplitLines(mimeappsText)) {
        if (IsSectionHeader(line)) {
            // Every header resets inSection, so only lines under [Default Applications] are
            // filtered. The entry goes right under the first such header; a repeated header of
            // that name gets none, but old lines for our type under it are still dropped.
            inSection = Trimmed(line) == section;
            result.push_back(line);
            if (inSection && !written) {
                result.push_back(entry);
                written = true;
            }
            continue;
        }
        // Dropping the old lines for our type is what folds repeats into the single entry written
        // at the header.
        if (inSection && KeyOf(line) == kPart0MimeType) continue;
        result.push_back(line);
    }
    if (!written) {
        // A blank line separates the appended section from a last line with text. Empty input
        // gives just the header and the entry.
        if (!result.empty() && !Trimmed(result.back()).empty()) result.emplace_back();
        result.push_back(section);
        result.push_back(entry);
    }
    std::string text;
    // Every line gets a '\n', so the result always ends in one, even when the input did not.
    for (const auto& line : result) text += line + "\n";
    return text;
}

std::optional<std::string> DesktopFolderFromUserDirs(const std::string& userDirsText,
                                                     const std::string& home) {
    std::optional<std::string> named;
    for (const auto& line : SplitLines(userDirsText)) {
        // Later assignments overwrite named, so the last usable one counts.
        if (KeyOf(line) != "XDG_DESKTOP_DIR") continue;
        // KeyOf only returned this key because the trimmed line holds '=', so find cannot give
        // npos here.
        const auto value = QuotedValue(Trimmed(line).substr(Trimmed(line).find('=') + 1));
        if (!value) continue;
        // substr(5) drops the five characters of $HOME: "$HOME/Stuff" with home /home/u gives
        // /home/u/Stuff. "$HOMEX" and relative values match neither branch and are ignored.
        if (*value == "$HOME" || value->rfind("$HOME/", 0) == 0) {
            named = home + value->substr(5);
        } else if (!value->empty() && value->front() == '/') {
            named = *value;
        }
    }
    const std::string folder = WithoutTrailingSlashes(named.value_or(home + "/Desktop"));
    // Both sides lose trailing slashes, so "$HOME/" with home /home/u gives /home/u/, which trims
    // to /home/u, equals the home, and yields nothing.
    if (folder == WithoutTrailingSlashes(home)) return std::nullopt;
    return folder;
}

}  // namespace zelvo
