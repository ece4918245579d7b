/*
 * Turns the words after the program name into a CommandLine or a Spanish usage error.
 * parseCommandLine first checks for a help request, then looks up the command word to pick that
 * command's option table. readOptions walks the remaining words against that table into a
 * ParsedOptions, keyed by each option's long name. splitCommand or joinCommand then copy those
 * results into the matching request; info and verify only keep the one file. Nothing here reads
 * the disk or judges the size text.
 */
#include "shell/cli/CommandLine.h"

#include <map>
#include <set>
#include <string_view>

namespace zelvo::cli {
namespace {

// One accepted option. Results are stored under longName whichever spelling was typed, so "-s 1M"
// and "--size 1M" both land under "size".
struct OptionRule {
    char shortName;  // '\0' when the option has no short form
    std::string_view longName;
    bool takesValue;
};

const std::vector<OptionRule> kSplitOptions = {
    {'s', "size", true}, {'\0', "crc", false}, {'d', "dest", true},
    {'n', "name", true}, {'\0', "delete-source", false},
};
const std::vector<OptionRule> kJoinOptions = {
    {'d', "dest", true}, {'\0', "check-crc", false}, {'\0', "delete-parts", false},
    {'y', "yes", false},
};
// Info and verify take no options, so any dashed word given to them is reported as an unknown
// option.
const std::vector<OptionRule> kNoOptions = {};

struct ParsedOptions {
    std::vector<std::string> positionals;
    // A repeated value option keeps its last value, because later assignments overwrite earlier
    // ones; std::less<> lets valueOf look keys up with a string_view.
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> flags;
};

// A short form matches only a two-character word whose second character is the letter; the caller
// has already checked the leading '-'. A long form matches the exact text after "--", so prefixes
// are not accepted.
const OptionRule* findOption(const std::vector<OptionRule>& rules, std::string_view argument) {
    for (const OptionRule& rule : rules) {
        if (argument.size() == 2 && rule.shortName != '\0' && argument[1] == rule.shortName)
            return &rule;
        if (argument.substr(0, 2) == "--" && argument.substr(2) == rule.longName) return &rule;
    }
    return nullptr;
}

// Fills options from arguments (from the one after the command word); an error text or "".
std::string readOptions(const std::vector<std::string>& arguments,
                        const std::vector<OptionRule>& rules, ParsedOptions& options) {
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // A lone "-" and an empty word count as file operands, as does every word after "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string> inlineValue;
        // Only long options split at '=': "--size=1M" becomes "--size" with the value "1M".
        // "-s=1M" stays whole and is reported as unknown.
        if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument.resize(equals);
        }
        const OptionRule* rule = findOption(rules, argument);
        if (!rule) return "opción desconocida: " + arguments[i];
        if (!rule->takesValue) {
            if (inlineValue) return "la opción " + argument + " no lleva valor";
            options.flags.insert(std::string(rule->longName));
            continue;
        }
        if (!inlineValue) {
            // The next word is taken as the value even if it starts with '-', so "-d --crc" sets
            // dest to "--crc".
            if (i + 1 >= arguments.size()) return "falta el valor de " + argument;
            inlineValue = arguments[++i];
        }
        options.values[std::string(rule->longName)] = *inlineValue;
    }
    return "";
}

std::optional<std::string> valueOf(const ParsedOptions& options, std::string_view name) {
    const auto found = options.values.find(name);
    if (found == options.values.end()) return std::nullopt;
    return found->second;
}

// Requires exactly one non-empty operand, which parseCommandLine checks before calling here.
CommandLine splitCommand(const ParsedOptions& options) {
    CommandLine command;
    command.kind = CommandKind::Split;
    command.split.file = options.positionals.front();
    // Without --size, the request keeps its default size text from the header.
    command.split.sizeText = valueOf(options, "size").value_or(command.split.sizeText);
    command.split.crc = options.flags.contains("crc");
    command.split.destination = valueOf(options, "dest");
    command.split.baseName = valueOf(options, "name");
    command.split.deleteSource = options.flags.contains("delete-source");
    return command;
}

CommandLine joinCommand(const ParsedOptions& options) {
    CommandLine command;
    command.kind = CommandKind::Join;
    command.join.part0 = options.positionals.front();
    command.join.destination = valueOf(options, "dest");
    command.join.checkCrc = options.flags.contains("check-crc");
    command.join.deleteParts = options.flags.contains("delete-parts");
    command.join.assumeYes = options.flags.contains("yes");
    return command;
}

// Scans every word, the command word included, up to "--". A help word therefore wins over an
// unknown command or bad options, while a file named "-h" after "--" does not count.
bool asksForHelp(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") return false;
        if (argument == "--help" || argument == "-h") return true;
    }
    return false;
}

ParsedCommandLine usageError(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    // A default CommandLine has the kind Help, so this returns a help request with no error.
    if (asksForHelp(arguments)) return {CommandLine{}, ""};
    // An empty argument list is not a help request; it is a usage error.
    if (arguments.empty()) return usageError("falta la orden");

    const std::string& word = arguments.front();
    const std::map<std::string, std::pair<CommandKind, const std::vector<OptionRule>*>> commands = {
        {"split", {CommandKind::Split, &kSplitOptions}},
        {"join", {CommandKind::Join, &kJoinOptions}},
        {"info", {CommandKind::Info, &kNoOptions}},
        {"verify", {CommandKind::Verify, &kNoOptions}},
    };
    const auto found = commands.find(word);
    if (found == commands.end()) return usageError("orden desconocida: " + word);
    const auto [kind, rules] = found->second;

    ParsedOptions options;
    if (std::string error = readOptions(arguments, *rules, options); !error.empty())
        return usageError(error);
    // Both zero operands and two or more operands give this same error.
    if (options.positionals.size() != 1)
        return usageError(word + " necesita exactamente un archivo");
    // An empty word typed as the file, as in "split ''", gets here as an operand and is refused.
    if (options.positionals.front().empty()) return usageError("el nombre de archivo está vacío");

    if (kind == CommandKind::Split) return {splitCommand(options), ""};
    if (kind == CommandKind::Join) return {joinCommand(options), ""};
    // Info and Verify keep only the file, stored in the shared part0 field.
    CommandLine command;
    command.kind = kind;
    command.part0 = options.positionals.front();
    return {command, ""};
}

std::string usageLines() {
    return "Uso: zelvo-cli split ARCHIVO [-s|--size TAMAÑO] [--crc] [-d|--dest CARPETA]"
           " [-n|--name BASE] [--delete-source]\n"
           "     zelvo-cli join PARTE.0 [-d|--dest CARPETA] [--check-crc] [--delete-parts] [-y|--yes]\n"
           "     zelvo-cli info PARTE.0\n"
           "     zelvo-cli verify PARTE.0\n"
           "     zelvo-cli --help\n";
}

std::string helpText() {
    return usageLines() +
           "\n"
           "split   corta ARCHIVO en partes BASE.0, BASE.1, ... (hasta BASE.999).\n"
           "  -s, --size TAMAÑO   tamaño de cada parte: bytes, o un número con \".\" decimal\n"
           "                      seguido de K, M o G (base 1024) o KB, MB o GB (base 1000);\n"
           "                      por omisión 1.38M (1,447,034 bytes)\n"
           "  --crc               guarda el CRC-32 del archivo en la parte 0\n"
           "  -d, --dest CARPETA  carpeta de las partes (por omisión, la del archivo)\n"
           "  -n, --name BASE     nombre base de las partes (por omisión, el del archivo)\n"
           "  --delete-source     borra ARCHIVO cuando el corte ha terminado bien\n"
           "join    reconstruye el archivo original a partir de su parte 0.\n"
           "  -d, --dest CARPETA  lo escribe en CARPETA (por omisión, junto a las partes)\n"
           "  --check-crc         comprueba el CRC-32 guardado en la parte 0\n"
           "  --delete-parts      borra las partes cuando la unión ha terminado bien\n"
           "  -y, --yes           sobre-escribe sin preguntar un archivo que ya existe\n"
           "info    muestra la cabecera de la parte 0 y las partes presentes; no escribe nada.\n"
           "verify  comprueba el juego de partes sin escribir nada.\n"
           "\n"
           "Límites: como mucho 1000 partes; el nombre y los dos tamaños deben caber en los\n"
           "primeros 280 bytes de la parte 0. Los archivos pueden tener cualquier tamaño y los\n"
           "nombres cualquier escritura, pero los juegos de archivos de más de 2,147,483,647\n"
           "bytes, o con nombres que Windows-1252 no puede guardar, son una extensión de Zelvo:\n"
           "los programas antiguos de 32 bits o de una sola página de códigos no saben pegarlos.\n"
           "\n"
           "Salida: 0 bien, 1 rechazado, fallido o cancelado, 2 error de uso, 130 interrumpido (Ctrl-C).\n";
}

}  // namespace zelvo::cli
