#include "shell/cli/locale_names.h"

#include <iconv.h>
#include <langinfo.h>

#include <string_view>

namespace zelvo::cli {
namespace {

// Names pass unchanged where the locale's set is UTF-8 or ASCII.
bool passesUnchanged(std::string_view charset) {
    return charset == "UTF-8" || charset == "ANSI_X3.4-1968" || charset == "ASCII";
}

// text converted between two character sets, every character exactly (no approximation);
// nothing when one cannot be.
std::optional<std::string> convert(const std::string& text, const char* from, const char* to) {
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Every set iconv knows takes at most 4 bytes a character in UTF-8, and fewer in the others.
    std::string converted(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = converted.data();
    std::size_t outLeft = converted.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // A nonzero count is of characters converted only approximately: not the same name.
    if (result != 0 || inLeft != 0) return std::nullopt;
    converted.resize(converted.size() - outLeft);
    return converted;
}

}  // namespace

std::string localeCharset() { return nl_langinfo(CODESET); }

std::optional<std::string> nameToUtf8(const std::string& name) {
    const std::string charset = localeCharset();
    if (passesUnchanged(charset)) return name;
    return convert(name, charset.c_str(), "UTF-8");
}

std::optional<std::string> nameFromUtf8(const std::string& utf8) {
    const std::string charset = localeCharset();
    if (passesUnchanged(charset)) return utf8;
    return convert(utf8, "UTF-8", charset.c_str());
}

}  // namespace zelvo::cli
