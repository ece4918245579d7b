#include "shell/cli/PartSizeText.h"

#include <cctype>
#include <cstddef>
#include <limits>
#include <string>

namespace zelvo::cli {
namespace {

// At most this many fraction digits (after trailing zeros are dropped) keep the exact
// arithmetic below inside 64 bits: 10^9 x 2^30 < 2^64.
constexpr std::size_t kMaxFractionDigits = 9;
// More integer digits than this is beyond any 32-bit size whatever the unit.
constexpr std::size_t kMaxIntegerDigits = 10;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view takeDigits(std::string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && isDigit(text[count])) ++count;
    std::string_view digits = text.substr(0, count);
    text.remove_prefix(count);
    return digits;
}

// 0 when the unit is not one we know.
std::uint64_t unitMultiplier(std::string_view unit) {
    std::string upper;
    for (char c : unit) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.empty()) return 1;
    if (upper == "K") return 1024ULL;
    if (upper == "M") return 1024ULL * 1024;
    if (upper == "G") return 1024ULL * 1024 * 1024;
    if (upper == "KB") return 1000ULL;
    if (upper == "MB") return 1000ULL * 1000;
    if (upper == "GB") return 1000ULL * 1000 * 1000;
    return 0;
}

std::uint64_t digitsValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

std::string_view withoutLeadingZeros(std::string_view digits) {
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

std::string_view withoutTrailingZeros(std::string_view digits) {
    while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
    return digits;
}

}  // namespace

PartSize parsePartSize(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);

    const std::string_view integerDigits = takeDigits(text);
    if (integerDigits.empty()) return {};
    std::string_view fractionDigits;
    const bool hasFraction = !text.empty() && text.front() == '.';
    if (hasFraction) {
        text.remove_prefix(1);
        fractionDigits = takeDigits(text);
        if (fractionDigits.empty()) return {};
    }
    const std::uint64_t multiplier = unitMultiplier(text);
    if (multiplier == 0 || (hasFraction && text.empty())) return {};

    const std::string_view integerPart = withoutLeadingZeros(integerDigits);
    const std::string_view fractionPart = withoutTrailingZeros(fractionDigits);
    if (fractionPart.size() > kMaxFractionDigits) return {};
    if (negative || integerPart.size() > kMaxIntegerDigits)
        return {PartSizeVerdict::Incorrect, 0};

    std::uint64_t scale = 1;
    for (std::size_t i = 0; i < fractionPart.size(); ++i) scale *= 10;
    const std::uint64_t bytes =
        digitsValue(integerPart) * multiplier + digitsValue(fractionPart) * multiplier / scale;
    if (bytes == 0 || bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return {PartSizeVerdict::Incorrect, 0};
    return {PartSizeVerdict::Valid, static_cast<std::int32_t>(bytes)};
}

}  // namespace zelvo::cli
