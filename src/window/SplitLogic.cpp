/*
 * Text helpers: a replace on UTF-8 text that counts in characters, a lenient reader for a typed
 * number and its conversion to a byte count, the elapsed-time line and the check on the parts'
 * base name. Replace decodes both texts to code points, carrying invalid bytes along as escapes,
 * searches with optional case folding, then encodes the result again. The number reader gathers
 * the number's characters from the text, parses them with from_chars, and turns an out-of-range
 * result into zero or an infinity by the sign of its decimal exponent.
 */
#include "window/SplitLogic.h"

#include "engine/path_helpers.h"
#include "engine/utf8.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvo {
namespace {

// Invalid UTF-8 bytes travel as lone low surrogates U+DC80..U+DCFF, which no valid UTF-8 text
// decodes to, so every byte comes back out unchanged.
constexpr char32_t kEscapedByteBase = 0xDC00;

// Each invalid byte becomes its escape and reading goes on at the next byte.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string result;
    for (std::size_t at = 0; at < text.size();) {
        // A decoded character gives its code point and its byte length; when none decodes, only
        // the byte at at is escaped, so 0xFF becomes U+DCFF.
        if (const auto character = DecodeUtf8At(text, at)) {
            result += character->codePoint;
            at += character->length;
        } else {
            result += kEscapedByteBase + static_cast<unsigned char>(text[at]);
            ++at;
        }
    }
    return result;
}

std::string encodeUtf8(const std::u32string& text) {
    std::string result;
    for (char32_t code : text) {
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code >= kEscapedByteBase + 0x80 && code <= kEscapedByteBase + 0xFF) {
            result += static_cast<char>(code - kEscapedByteBase);
        } else if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

// Lower case for the letters of Windows-1252, the character set part names travel in.
char32_t foldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // 0xC0..0xDE is À..Þ, whose lower case sits 32 above; 0xD7 is the multiplication sign, which
    // has no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // Š, Œ and Ž have their lower case at the next code point; Ÿ at 0x178 folds to ÿ at 0xFF.
    if (c == 0x160 || c == 0x152 || c == 0x17D) return c + 1;
    if (c == 0x178) return 0xFF;
    return c;
}

// 0-based index of find in text at or after from, or npos.
std::size_t findFrom(const std::u32string& text, const std::u32string& find, std::size_t from,
                     bool ignoreCase) {
    if (!ignoreCase) return text.find(find, from);
    // Tries each start position whose match would still end inside text and compares the folded
    // characters one by one.
    for (std::size_t at = from; at + find.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < find.size() && same; ++k)
            same = foldCase(text[at + k]) == foldCase(find[k]);
        if (same) return at;
    }
    return std::u32string::npos;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of the number at the start of text, blanks removed, in from_chars' form
// (no leading "+").
struct NumberText {
    std::string chars;
};

// Reads for as long as the text still forms a number and skips blanks anywhere, so " - 12.5e+3x"
// gives "-12.5e+3".
NumberText collectNumber(std::string_view text) {
    NumberText number;
    enum class Stage { Sign, Mantissa, Fraction, ExponentSign, Exponent } stage = Stage::Sign;
    std::string pendingExponent;  // "e" and its sign wait until a digit follows them
    for (char c : text) {
        if (isBlank(c)) continue;
        if (stage == Stage::Sign && (c == '+' || c == '-')) {
            if (c == '-') number.chars += c;
            stage = Stage::Mantissa;
        } else if ((stage <= Stage::Fraction) && isDigit(c)) {
            number.chars += c;
            if (stage == Stage::Sign) stage = Stage::Mantissa;
        } else if (stage <= Stage::Mantissa && c == '.') {
            number.chars += c;
            stage = Stage::Fraction;
        } else if (stage <= Stage::Fraction && (c == 'e' || c == 'E')) {
            // The e and its sign are only added once an exponent digit arrives, so "3e" or "3e-"
            // reads as "3".
            pendingExponent = 'e';
            stage = Stage::ExponentSign;
        } else if (stage == Stage::ExponentSign && (c == '+' || c == '-')) {
            pendingExponent += c;
            stage = Stage::Exponent;
        } else if ((stage == Stage::ExponentSign || stage == Stage::Exponent) && isDigit(c)) {
            number.chars += pendingExponent;
            number.chars += c;
            pendingExponent.clear();
            stage = Stage::Exponent;
        } else {
            break;
        }
    }
    return number;
}

// The power of ten of the leading digit of a number in from_chars' form (1.5e3 gives 3,
// 0.02 gives -2); only its sign matters, to tell an overflow from an underflow.
std::int64_t decimalExponent(const std::string& chars) {
    std::int64_t exponent = 0;
    std::size_t mark = chars.find_first_of("eE");
    if (mark != std::string::npos) {
        std::string_view digits(chars.data() + mark + 1, chars.size() - mark - 1);
        bool negative = digits.starts_with('-');
        if (negative || digits.starts_with('+')) digits.remove_prefix(1);
        // The exponent is capped at 10^9 while it is read, so a long run of digits cannot overflow
        // the 64-bit value.
        for (char c : digits) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    std::string_view mantissa(chars.data(), std::min(mark, chars.size()));
    std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::size_t leading = mantissa.find_first_of("123456789");
    // A mantissa of zeros alone gives 0.
    if (leading == std::string_view::npos) return 0;
    // Digits before the point count up from it and digits after count down: "123.4" gives 2,
    // "0.02" gives -2.
    std::int64_t place = leading < point ? static_cast<std::int64_t>(point - leading - 1)
                                         : -static_cast<std::int64_t>(leading - point);
    return place + exponent;
}

// Pads with zeros and keeps the last two digits, so 5 gives "05".
std::string twoDigits(std::int64_t value) {
    std::string digits = "00" + std::to_string(value);
    return digits.substr(digits.size() - 2);
}

void dropPrefix(std::string& text, std::string_view prefix) {
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
}

}  // namespace

std::string Remplaza(std::string_view Expression, std::string_view Find, std::string_view ReplaceWith,
                     std::int32_t start, std::int32_t Count, std::int32_t Compare) {
    std::u32string expression = decodeUtf8(Expression);
    // A start of zero or less counts as the first character; the text before the start stays in
    // the result.
    std::int64_t from = start <= 0 ? 1 : start;
    // A start beyond the last character gives an empty string, even when Find is empty.
    if (from > static_cast<std::int64_t>(expression.size())) return "";
    // An empty Find returns Expression's own bytes, without decoding it.
    if (Find.empty()) return std::string(Expression);
    const std::u32string find = decodeUtf8(Find);
    const std::u32string replaceWith = decodeUtf8(ReplaceWith);
    // A negative Count replaces every match, and a Count of 0 replaces none.
    for (std::int32_t done = 0; Count < 0 || done < Count; ++done) {
        std::size_t index = static_cast<std::size_t>(from - 1);
        if (index > expression.size()) break;
        std::size_t found = findFrom(expression, find, index, Compare == 1);
        if (found == std::u32string::npos) break;
        expression.replace(found, find.size(), replaceWith);
        // The next search starts after the inserted text, so a match is never looked for inside a
        // replacement: replacing "a" with "aa" in "aa" gives "aaaa".
        from = static_cast<std::int64_t>(found + 1 + replaceWith.size());
    }
    return encodeUtf8(expression);
}

// Text that from_chars cannot read, including text with no number in it, gives 0.
double ReadSizeBoxNumber(std::string_view text) {
    NumberText number = collectNumber(text);
    const char* first = number.chars.data();
    const char* last = first + number.chars.size();
    double value = 0;
    auto error = std::from_chars(first, last, value).ec;
    if (error == std::errc::result_out_of_range) {
        // A negative exponent means the value was too small, so "1e-400" reads as 0, while "1e400"
        // reads as infinity.
        if (decimalExponent(number.chars) < 0) return 0;
        bool negative = number.chars.starts_with('-');
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return error == std::errc() ? value : 0;
}

std::optional<std::int64_t> PartSizeFromSizeBox(std::string_view text) {
    // 2^63 itself is the first double beyond a signed 64-bit count.
    constexpr double kFirstTooLarge = 9223372036854775808.0;
    // The number is multiplied by 1048576 and floored to whole bytes, so 1.5 gives 1572864.
    double bytes = std::floor(ReadSizeBoxNumber(text) * 1048576.0);
    // Written as !(bytes >= 0) so that a NaN is refused too; negative sizes and infinities give no
    // value.
    if (!(bytes >= 0) || bytes >= kFirstTooLarge) return std::nullopt;
    return static_cast<std::int64_t>(bytes);
}

std::string ElapsedText(std::int64_t elapsedSeconds) {
    // No time, or a negative one, gives no line.
    if (elapsedSeconds <= 0) return "";
    std::int64_t hours = elapsedSeconds / 3600;
    std::int64_t minutes = (elapsedSeconds - 3600 * hours) / 60;
    std::int64_t seconds = elapsedSeconds - 3600 * hours - 60 * minutes;
    if (seconds == 0) return "";
    // Hours keep every digit beyond two, so a run of 100 hours or more is not shown as minutes.
    std::string hoursText = hours < 100 ? twoDigits(hours) : std::to_string(hours);
    std::string text = hoursText + "h:" + twoDigits(minutes) + "m:" + twoDigits(seconds) + " segundo";
    // Leading zero fields drop out: 65 s goes from "00h:01m:05 segundo" to "1m:05 segundo", and 7
    // s ends as "7 segundo".
    dropPrefix(text, "00h:");
    dropPrefix(text, "00m:");
    dropPrefix(text, "0");
    // Only a seconds field of 1 keeps the singular, as in "1 segundo !"; 65 s ends as "1m:05
    // segundos !".
    text += seconds == 1 ? " !" : "s !";
    // The line ends with two CR LF breaks.
    return "Demore solo:  " + text + "\r\n\r\n";
}

// Empty for a plain file name; otherwise the refusal text, which names the slash and the
// backslash.
std::string BaseNameRefusal(const std::string& baseName) {
    if (IsPlainFileName(baseName)) return "";
    return "Lo siento, el nombre de las partes no puede llevar \"/\" ni \"\\\" !";
}

}  // namespace zelvo
