/*
 * Prepares text for a terminal: control bytes are shown as \xHH escapes, and bytes from 0x80 up
 * pass through unchanged. Text output keeps its line layout, a field is flattened to one line, and
 * terminalLine also makes sure the output ends with a newline.
 */
#include "shell/cli/TerminalText.h"

#include <cstdio>

namespace zelvo::cli {

namespace {

std::string escapeControls(std::string_view text, bool keepLineBreaks) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A '\r' counts as layout only when followed by '\n'; it is then dropped, so CRLF becomes
        // LF. Without keepLineBreaks, "\n" is shown as \x0A.
        const bool lineLayout = byte == '\n' || byte == '\t' ||
                               (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if (lineLayout && keepLineBreaks) {
            if (byte != '\r') shown += static_cast<char>(byte);
            continue;
        }
        if (byte >= 0x20 && byte != 0x7f) {
            shown += static_cast<char>(byte);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

}  // namespace

std::string terminalText(std::string_view text) { return escapeControls(text, true); }

std::string terminalField(std::string_view text) { return escapeControls(text, false); }

std::string terminalLine(std::string_view text) {
    std::string line = terminalText(text);
    // An empty text gives a single "\n".
    if (line.empty() || line.back() != '\n') line += '\n';
    return line;
}

}  // namespace zelvo::cli
