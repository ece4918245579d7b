#include "shell/cli/part_size_text.h"

#include <cctype>
#include <cstddef>
#include <limits>
#include <string>

namespace zelvo::cli {
namespace {

constexpr std::uint64_t kLargestSize = std::numeric_limits<std::int64_t>::max();

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view takeDigits(std::string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && isDigit(text[count])) ++count;
    std::string_view digits = text.substr(0, count);
    text.remove_prefix(count);
    return digits;
}

// 0 when the unit is not one we know. A bare "B" is refused: GNU split reads it as 512 bytes,
// so whatever we chose would surprise someone.
std::uint64_t unitMultiplier(std::string_view unit) {
    std::string upper;
    for (char c : unit) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.empty()) return 1;
    constexpr std::uint64_t kKibi = 1024;
    constexpr std::uint64_t kKilo = 1000;
    const char* const prefixes = "KMGT";
    for (std::size_t power = 0; prefixes[power] != '\0'; ++power) {
        std::uint64_t binary = kKibi;
        std::uint64_t decimal = kKilo;
        for (std::size_t i = 0; i < power; ++i) {
            binary *= kKibi;
            decimal *= kKilo;
        }
        const std::string prefix(1, prefixes[power]);
        if (upper == prefix || upper == prefix + "IB") return binary;
        if (upper == prefix + "B") return decimal;
    }
    return 0;
}

// The value of a run of digits; nothing when it does not fit in 64 bits.
std::optional<std::uint64_t> digitsValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        if (__builtin_mul_overflow(value, 10u, &value) ||
            __builtin_add_overflow(value, static_cast<std::uint64_t>(c - '0'), &value))
            return std::nullopt;
    }
    return value;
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

std::optional<std::int64_t> parsePartSize(std::string_view text) {
    const std::string_view integerDigits = takeDigits(text);
    if (integerDigits.empty()) return std::nullopt;
    std::string_view fractionDigits;
    const bool hasFraction = !text.empty() && text.front() == '.';
    if (hasFraction) {
        text.remove_prefix(1);
        fractionDigits = takeDigits(text);
        if (fractionDigits.empty()) return std::nullopt;
    }
    const std::uint64_t multiplier = unitMultiplier(text);
    if (multiplier == 0 || (hasFraction && text.empty())) return std::nullopt;

    const std::optional<std::uint64_t> integer = digitsValue(integerDigits);
    std::uint64_t bytes = 0;
    if (!integer || __builtin_mul_overflow(*integer, multiplier, &bytes) ||
        __builtin_add_overflow(bytes, fractionTimes(fractionDigits, multiplier), &bytes))
        return std::nullopt;
    if (bytes == 0 || bytes > kLargestSize) return std::nullopt;
    return static_cast<std::int64_t>(bytes);
}

std::optional<std::int64_t> parsePartCount(std::string_view text) {
    std::string_view rest = text;
    const std::string_view digits = takeDigits(rest);
    if (digits.empty() || !rest.empty()) return std::nullopt;
    const std::optional<std::uint64_t> count = digitsValue(digits);
    if (!count || *count == 0 || *count > kLargestSize) return std::nullopt;
    return static_cast<std::int64_t>(*count);
}

}  // namespace zelvo::cli
