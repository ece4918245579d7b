/*
 * Renders a part set's report as one JSON object for scripts. infoJson builds each line with
 * member, quoting text through jsonString and writing the checksum through crcValue, while
 * infoStatus turns the set's problem into one line with oneLine. Every text value passes through
 * jsonString, so names and messages holding control characters or broken UTF-8 still give valid
 * JSON.
 */
#include "shell/cli/info_json.h"

#include <cinttypes>
#include <cstdio>

#include "engine/text_helpers.h"
#include "engine/utf8.h"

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

std::string crcValue(std::int32_t crcField) {
    // Below kLowestCrcField the set carries no checksum and the value is a bare null; otherwise
    // the field's bits, read unsigned, become a quoted 8-digit hex string.
    if (crcField < kLowestCrcField) return "null";
    char hex[16];
    std::snprintf(hex, sizeof hex, "\"%08" PRIx32 "\"", static_cast<std::uint32_t>(crcField));
    return hex;
}

// A result text on one line, for a `key: value` listing.
std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        line += c == '\n' ? ' ' : c;
    }
    return TrimBlanks(line);
}

std::string member(std::string_view key, const std::string& value, bool last = false) {
    // last drops the trailing comma, which JSON does not allow after the final member.
    return "  " + jsonString(key) + ": " + value + (last ? "\n" : ",\n");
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

std::string infoStatus(const PartSetReport& report) {
    return report.problem.empty() ? "completo" : oneLine(report.problem);
}

std::string infoJson(const PartSetReport& report, const RecoveryFiles& recovery) {
    std::string files;
    for (const std::string& path : recovery.paths)
        files += (files.empty() ? "" : ", ") + jsonString(path.substr(path.find_last_of('/') + 1));
    const PartHeader& header = report.header;
    return "{\n" + member("name", jsonString(header.name)) +
           member("size", std::to_string(header.size)) +
           member("part-size", std::to_string(header.partSize)) +
           member("crc", crcValue(header.crcField)) +
           member("header-length", std::to_string(header.headerLength)) +
           member("parts-found", std::to_string(report.partsFound)) +
           member("parts-expected", std::to_string(report.partsExpected)) +
           member("status", jsonString(infoStatus(report)), recovery.empty()) +
           (recovery.empty() ? "" :
                member("recovery-files", "[" + files + "]") +
                member("rebuildable-parts", std::to_string(recovery.rebuildableParts()), true)) + "}\n";
}

}  // namespace zelvo::cli
