/*
 * Checks for part sets, all done by path: counting and finding the numbered data parts, comparing
 * the middle parts' lengths and the rebuilt file's length, and validating part 0's path before
 * deriving the set's base from it. Each check returns "" when it passes.
 */
#include "engine/join_checks.h"

#include "engine/file_io.h"
#include "engine/part_format.h"
#include "engine/pegazelvoori.h"
#include "engine/path_helpers.h"

namespace zelvo {

namespace {

constexpr int kAbsencesThatEndTheSet = 5;

}  // namespace

int CountDataParts(const std::string& base) {
    int found = 0;
    int absent = 0;
    for (int k = 1; k <= kHighestPartNumber; ++k) {
        if (FileExists(PartPath(base, k))) {
            ++found;
        } else if (++absent == kAbsencesThatEndTheSet) {
            break;
        }
    }
    return found;
}

std::string MissingPartText(const std::string& base, int k) {
    return "Lo siento, NO puedo hallar el archivo [" + PartPath(base, k) + "] \r\n"
           "La operacion se cancelara ......";
}

std::string CheckNoGaps(const std::string& base, int n) {
    for (int k = 1; k <= n; ++k)
        if (!FileExists(PartPath(base, k))) return MissingPartText(base, k);
    return "";
}

std::string CheckMiddlePartLengths(const std::string& base, int n, std::int32_t partSize) {
    // The last part is not checked here; with n of 1 nothing is checked.
    for (int k = 1; k <= n - 1; ++k) {
        std::string path = PartPath(base, k);
        std::int64_t length = FileLength(path);
        // A negative length means the part could not be measured, so it is reported as missing.
        if (length < 0) return MissingPartText(base, k);
        if (length != partSize) return "Archivo " + path + ", mide " + std::to_string(length) + "\r\n";
    }
    return "";
}

std::string CheckRebuiltLength(std::int64_t actualLength, std::int32_t expectedLength) {
    if (actualLength == expectedLength) return "";
    std::string expected = ponComa(std::to_string(expectedLength));
    // A file of length 0 gets the shorter text naming only the expected length.
    if (actualLength == 0) return "El archivo deberia medir " + expected;
    return "El archivo creado mide " + ponComa(std::to_string(actualLength)) + "\r\n\r\nDeberia medir " +
           expected;
}

std::string CheckPart0Path(const std::string& part0Path) {
    // The size test refuses a bare ".0", which leaves no base name.
    if (part0Path.size() > 2 && part0Path.ends_with(".0")) return "";
    return "El archivo [" + part0Path + "] no es la parte 0 de un juego de cortes (debe terminar en .0)";
}

std::string PartSetBase(const std::string& part0Path) {
    // "/d/movie.0" gives "/d/movie".
    return part0Path.substr(0, part0Path.size() - 2);
}

}  // namespace zelvo
