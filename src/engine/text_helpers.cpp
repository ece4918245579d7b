#include "engine/text_helpers.h"

#include <cstdio>

namespace zelvo {

std::string TrimBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string GroupThousands(const std::string& digits) {
    std::string trimmed = TrimBlanks(digits);
    if (trimmed.empty()) return "";
    // Leading zeros to a whole number of groups of three.
    const std::string padded = std::string((3 - trimmed.size() % 3) % 3, '0') + trimmed;
    std::string grouped;
    for (std::size_t i = 0; i < padded.size(); i += 3) {
        if (i > 0) grouped += ',';
        grouped += padded.substr(i, 3);
    }
    auto firstDigit = grouped.find_first_not_of('0');
    // Zero itself is shown as 0 rather than as nothing.
    return firstDigit == std::string::npos ? "0" : grouped.substr(firstDigit);
}

std::string EscapedName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // C1 controls (U+0080 to U+009F) are C2 80 to C2 9F in UTF-8.
        const bool c1Control = byte == 0xC2 && i + 1 < name.size() &&
                               static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                               static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (byte >= 0x20 && byte != 0x7F && !c1Control) {
            shown += name[i];
            continue;
        }
        char escaped[8];
        if (c1Control) std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(name[++i]));
        else std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

}  // namespace zelvo
