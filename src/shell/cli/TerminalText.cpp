#include "shell/cli/TerminalText.h"

#include <cstdio>

namespace zelvo::cli {

std::string terminalText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (byte == '\n' || byte == '\t' || (byte >= 0x20 && byte != 0x7f)) {
            shown += static_cast<char>(byte);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

std::string terminalLine(std::string_view text) {
    std::string line = terminalText(text);
    if (line.empty() || line.back() != '\n') line += '\n';
    return line;
}

}  // namespace zelvo::cli
