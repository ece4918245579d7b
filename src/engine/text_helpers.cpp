#include "engine/text_helpers.h"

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

}  // namespace zelvo
