/*
 * Turns text from outside into something a terminal prints as written. escapeControls copies
 * printable bytes and writes C0 controls, DEL and UTF-8-encoded C1 controls as visible escapes.
 * terminalText and terminalField differ only in whether newlines and tabs survive. terminalLine
 * adds a closing newline, and errorLine only joins its parts, without escaping.
 */
#include "shell/cli/terminal_text.h"

#include <cstdio>

namespace zelvo::cli {

namespace {

std::string escapeControls(std::string_view text, bool keepLineBreaks) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lone '\r' is not layout and is escaped as \x0D. In a CRLF pair only the '\r' is
        // dropped, and the '\n' is kept on the next pass.
        const bool lineLayout = byte == '\n' || byte == '\t' ||
                               (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if (lineLayout && keepLineBreaks) {
            if (byte != '\r') shown += static_cast<char>(byte);
            continue;
        }
        // C1 controls (U+0080 to U+009F, UTF-8 C2 80 to C2 9F) act on a terminal as C0 ones do.
        const bool c1Control = byte == 0xC2 && i + 1 < text.size() &&
                               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                               static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (byte >= 0x20 && byte != 0x7f && !c1Control) {
            shown += static_cast<char>(byte);
            continue;
        }
        char escaped[8];
        if (c1Control) std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(text[++i]));
        else std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

}  // namespace

std::string terminalText(std::string_view text) { return escapeControls(text, true); }

std::string terminalField(std::string_view text) { return escapeControls(text, false); }

std::string errorLine(std::string_view file, std::string_view text) {
    return "zelvo-cli: " + std::string(file) + ": " + std::string(text);
}

std::string terminalLine(std::string_view text) {
    std::string line = terminalText(text);
    // An empty text becomes a lone newline.
    if (line.empty() || line.back() != '\n') line += '\n';
    return line;
}

}  // namespace zelvo::cli
