#include "shell/cli/PartSizeText.h"

#include <cctype>
#include <cstddef>
#include <limits>
#include <string>

namespace zelvo::cli {
namespace {

// More integer digits than this are refused; with at most this many, no unit can overflow the
// 64-bit arithmetic below.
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

// floor(0.digits x multiplier), exactly for any number of digits: the decimal fraction is
// multiplied digit by digit from the right, and what carries past the point is the result.
std::uint64_t fractionTimes(std::string_view digits, std::uint64_t multiplier) {
    std::uint64_t carry = 0;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit)
        carry = (static_cast<std::uint64_t>(*digit - '0') * multiplier + carry) / 10;
    return carry;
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
    if (negative || integerPart.size() > kMaxIntegerDigits)
        return {PartSizeVerdict::Incorrect, 0};

    const std::uint64_t bytes =
        digitsValue(integerPart) * multiplier + fractionTimes(fractionDigits, multiplier);
    if (bytes == 0 || bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return {PartSizeVerdict::Incorrect, 0};
    return {PartSizeVerdict::Valid, static_cast<std::int64_t>(bytes)};
}

}  // namespace zelvo::cli
