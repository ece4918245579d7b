/*
 * Builds the info report of a part set once, as a list of Field entries, and prints that list
 * either as "key: value" lines or as a JSON object. fields fixes the order of the keys and appends
 * the recovery keys last. Each Field carries both renderings, so infoLines and infoJson cannot
 * disagree on a key or its order. An unknown value is an empty optional: infoLines leaves the key
 * out and infoJson writes null.
 */
#include "shell/cli/info_report.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/text_helpers.h"
#include "engine/utf8.h"
#include "shell/cli/terminal_text.h"

namespace zelvo::cli {
namespace {

bool isControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f);
}

std::string unicodeEscape(char32_t codePoint) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(codePoint));
    return escaped;
}

// A result text on one line, for a `key: value` listing.
std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        // A line break right after a space adds nothing, so "a \nb" becomes "a b" rather than "a
        // b"; other breaks become one space, and carriage returns are dropped.
        if (c == '\r' || (c == '\n' && line.ends_with(' '))) continue;
        line += c == '\n' ? ' ' : c;
    }
    return TrimBlanks(line);
}

// One key of the report: its value as text for the plain lines and as JSON; nothing when unknown.
struct Field {
    std::string_view key;
    std::optional<std::string> plain;
    std::optional<std::string> json;
};

Field number(std::string_view key, std::optional<std::int64_t> value) {
    if (!value) return {key, std::nullopt, std::nullopt};
    return {key, std::to_string(*value), std::to_string(*value)};
}

Field crcField(const std::optional<PartHeader>& header) {
    if (!header) return {"crc", std::nullopt, std::nullopt};
    // Three cases: with no header, crc is unknown; a field below kLowestCrcField means a set cut
    // without a checksum, "none" in the lines and null in the JSON; otherwise 8 lower-case hex
    // digits, quoted only in the JSON.
    if (header->crcField < kLowestCrcField) return {"crc", "none", "null"};
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08" PRIx32, static_cast<std::uint32_t>(header->crcField));
    return {"crc", hex, jsonString(hex)};
}

// recovery-files and rebuildable-parts, for a set that has recovery files.
std::vector<Field> recoveryFields(const RecoveryFiles& recovery) {
    if (recovery.empty()) return {};
    std::string plain;
    std::string json;
    for (const std::string& path : recovery.paths) {
        // Only the name after the last '/' is shown; a path with no '/' stays whole, since npos +
        // 1 wraps to 0.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        plain += (plain.empty() ? "" : ", ") + terminalField(name);
        json += (json.empty() ? "" : ", ") + jsonString(name);
    }
    // The names become a plain comma-separated list for the lines and a JSON array of strings for
    // the JSON.
    return {{"recovery-files", plain, "[" + json + "]"}, number("rebuildable-parts", recovery.rebuildableParts())};
}

std::vector<Field> fields(const PartSetReport& report, const RecoveryFiles& recovery) {
    const std::optional<PartHeader>& header = report.header;
    // A header field is read only when the header could be read, so each header key is unknown
    // rather than zero when it could not.
    const auto ifHeader = [&header](auto read) -> std::optional<std::int64_t> {
        if (!header) return std::nullopt;
        return read(*header);
    };
    // message is the one-line problem text, or "completo" for a whole set, while status is the
    // stable token from statusToken.
    const std::string message = report.problem.empty() ? "completo" : oneLine(report.problem);
    const std::string status(statusToken(report.status));
    std::vector<Field> all = {
        header ? Field{"name", terminalField(header->name), jsonString(header->name)} : Field{"name", {}, {}},
        number("size", ifHeader([](const PartHeader& h) { return h.size; })),
        number("part-size", ifHeader([](const PartHeader& h) { return h.partSize; })),
        crcField(header),
        number("header-length", ifHeader([](const PartHeader& h) { return h.headerLength; })),
        number("parts-found", report.partsFound),
        number("parts-expected", report.partsExpected),
        {"status", status, jsonString(status)},
        {"message", terminalField(message), jsonString(message)},
    };
    for (Field& field : recoveryFields(recovery)) all.push_back(std::move(field));
    return all;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Utf8Character> character = DecodeUtf8At(text, at);
        if (!character) {
            json += "\\ufffd";
            ++at;
            continue;
        }
        const char32_t codePoint = character->codePoint;
        if (codePoint == '"' || codePoint == '\\')
            json += std::string("\\") + static_cast<char>(codePoint);
        else if (isControl(codePoint))
            json += unicodeEscape(codePoint);
        else
            json.append(text.substr(at, character->length));
        at += character->length;
    }
    return json + "\"";
}

std::string_view statusToken(SetProblem problem) {
    switch (problem) {
    case SetProblem::none: return "complete";
    case SetProblem::corruptHeader: return "corrupt-header";
    case SetProblem::beingWritten: return "being-written";
    case SetProblem::missingPart: return "missing-part";
    case SetProblem::notRegular: return "not-a-file";
    case SetProblem::wrongLength: return "wrong-length";
    }
    // Reached only for a value outside the listed enumerators, which is then reported as a corrupt
    // header.
    return "corrupt-header";
}

std::string infoLines(const PartSetReport& report, const RecoveryFiles& recovery) {
    std::string lines;
    for (const Field& field : fields(report, recovery))
        if (field.plain) lines += std::string(field.key) + ": " + *field.plain + "\n";
    return lines;
}

std::string infoJson(const PartSetReport& report, const RecoveryFiles& recovery) {
    const std::vector<Field> all = fields(report, recovery);
    std::string json = "{\n";
    for (std::size_t at = 0; at < all.size(); ++at)
        json += "  " + jsonString(all[at].key) + ": " + all[at].json.value_or("null") + (at + 1 < all.size() ? ",\n" : "\n");
    return json + "}\n";
}

}  // namespace zelvo::cli
