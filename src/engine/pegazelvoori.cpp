#include "engine/pegazelvoori.h"

#include "engine/part_format.h"
#include "files/path_helpers.h"

namespace zelvo {

void borrar_partes(const std::string& qnombre, int cantidad) {
    for (int i = 0; i <= cantidad; ++i) {
        std::string path = PartPath(qnombre, i);
        if (FileExists(path)) RemoveFile(path);
    }
}

std::string ponComa(const std::string& valor) {
    auto first = valor.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    std::string digits = valor.substr(first, valor.find_last_not_of(' ') - first + 1);
    while (digits.size() % 3 != 0) digits.insert(0, "0");
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        if (i > 0) grouped += ',';
        grouped += digits.substr(i, 3);
    }
    return grouped.substr(std::min(grouped.find_first_not_of('0'), grouped.size()));
}

}  // namespace zelvo
