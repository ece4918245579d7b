#include <gtest/gtest.h>

#include "engine/name_folding.h"

namespace zelvo {
namespace {

// Names are compared as case-insensitive file systems compare them: each character alone, by
// Unicode's simple case mappings (so "ß" stays, and does not become "ss").
TEST(NameFolding, NamesThatDifferOnlyInCaseAreOne) {
    const std::vector<std::pair<std::string, std::string>> same{
        {"DATA.1", "data.1"},       {"Backup.1", "bACKUP.1"}, {"ÁRBOL.Ñ", "árbol.ñ"},
        {"ΣΟΦΊΑ", "σοφία"},         {"ΣΟΦΊΑς", "σοφίας"},     {"\u212A.bin", "k.bin"},  // Kelvin sign
        {"ДОКУМЕНТ", "документ"},   {"\xFF\xFE.bin", "\xFF\xFE.BIN"},                 // bytes that are not UTF-8
    };
    for (const auto& [a, b] : same) EXPECT_TRUE(SameNameIgnoringCase(a, b)) << a << " / " << b;
    const std::vector<std::pair<std::string, std::string>> different{
        {"data.1", "data.2"}, {"straße", "strasse"}, {"a.txt", "á.txt"}, {"\xFF.bin", "\xFE.bin"}};
    for (const auto& [a, b] : different) EXPECT_FALSE(SameNameIgnoringCase(a, b)) << a << " / " << b;
}

}  // namespace
}  // namespace zelvo
