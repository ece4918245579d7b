#include "shell/cli/command_line.h"

#include <map>
#include <string_view>

#include "shell/cli/part_size_text.h"

#ifndef ZELVO_VERSION
#error "the build defines ZELVO_VERSION"
#endif

namespace zelvo::cli {
namespace {

// Applies an option, with its value when it takes one; a usage error or "".
using ApplyOption = std::string (*)(CommandLine& command, const std::string& value);

struct OptionRule {
    char shortName;  // '\0' when the option has no short form
    std::string_view longName;
    bool takesValue;
    ApplyOption apply;
};

std::string setPartSize(CommandLine& command, const std::string& value) {
    const std::optional<std::int64_t> bytes = parsePartSize(value);
    if (!bytes) return "Tamaño incorrecto: " + value;
    command.split.partSize = *bytes;
    return "";
}

std::string setPartCount(CommandLine& command, const std::string& value) {
    const std::optional<std::int64_t> count = parsePartCount(value);
    if (!count) return "número de partes incorrecto: " + value;
    command.split.partCount = *count;
    return "";
}

// --recovery N: recovery data that rebuild any N parts, 1 to 1000 (a set has at most 1000).
std::string setRecoveryBlocks(CommandLine& command, const std::string& value) {
    const bool digits = !value.empty() && value.size() <= 4 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const int blocks = digits ? std::stoi(value) : 0;
    if (blocks < 1 || blocks > 1000) return "número de partes a recuperar incorrecto: " + value;
    command.split.recoveryBlocks = blocks;
    return "";
}

// A flag that sets a field of one command's request.
template <auto Request, auto Field, bool Value>
std::string setFlag(CommandLine& command, const std::string&) {
    (command.*Request).*Field = Value;
    return "";
}

// An option whose value is kept as typed.
template <auto Request, auto Field>
std::string setText(CommandLine& command, const std::string& value) {
    (command.*Request).*Field = value;
    return "";
}

// --check-crc (Value true) and --no-check-crc: whether to check, and whether it was asked by name.
template <auto Request, bool Value>
std::string setCrcCheck(CommandLine& command, const std::string&) {
    auto& request = command.*Request;
    request.checkCrc = request.checkCrcAsked = Value;
    return "";
}

constexpr auto kSplit = &CommandLine::split;
constexpr auto kJoin = &CommandLine::join;
constexpr auto kVerify = &CommandLine::verify;

const std::vector<OptionRule> kSplitOptions = {
    {'s', "size", true, setPartSize},
    {'b', "size", true, setPartSize},
    {'\0', "parts", true, setPartCount},
    {'\0', "crc", false, setFlag<kSplit, &SplitRequest::crc, true>},
    {'\0', "no-crc", false, setFlag<kSplit, &SplitRequest::crc, false>},
    {'d', "dest", true, setText<kSplit, &SplitRequest::destination>},
    {'n', "name", true, setText<kSplit, &SplitRequest::baseName>},
    {'\0', "delete-source", false, setFlag<kSplit, &SplitRequest::deleteSource, true>},
    {'\0', "recovery", true, setRecoveryBlocks},
    {'q', "quiet", false, setFlag<kSplit, &SplitRequest::quiet, true>},
};

const std::vector<OptionRule> kJoinOptions = {
    {'d', "dest", true, setText<kJoin, &JoinRequest::destination>},
    {'\0', "check-crc", false, setCrcCheck<kJoin, true>},
    {'\0', "no-check-crc", false, setCrcCheck<kJoin, false>},
    {'\0', "delete-parts", false, setFlag<kJoin, &JoinRequest::deleteParts, true>},
    {'y', "yes", false, setFlag<kJoin, &JoinRequest::assumeYes, true>},
    {'\0', "repair", false, setFlag<kJoin, &JoinRequest::repair, true>},
    {'q', "quiet", false, setFlag<kJoin, &JoinRequest::quiet, true>},
};

const std::vector<OptionRule> kVerifyOptions = {
    {'\0', "check-crc", false, setCrcCheck<kVerify, true>},
    {'\0', "no-check-crc", false, setCrcCheck<kVerify, false>},
    {'q', "quiet", false, setFlag<kVerify, &VerifyRequest::quiet, true>},
};

const std::vector<OptionRule> kRepairOptions = {
    {'q', "quiet", false, setFlag<&CommandLine::repair, &RepairRequest::quiet, true>},
};

const std::vector<OptionRule> kInfoOptions = {
    {'\0', "json", false, setFlag<&CommandLine::info, &InfoRequest::json, true>},
};

const OptionRule* findLong(const std::vector<OptionRule>& rules, std::string_view name) {
    for (const OptionRule& rule : rules)
        if (rule.longName == name) return &rule;
    return nullptr;
}

const OptionRule* findShort(const std::vector<OptionRule>& rules, char name) {
    for (const OptionRule& rule : rules)
        if (rule.shortName == name) return &rule;
    return nullptr;
}

// Reads the options and file names after the command word, one argument at a time.
class OptionReader {
public:
    OptionReader(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules,
                 CommandLine& command)
        : arguments_(arguments), rules_(rules), command_(command) {}

    // Applies every option and collects the file names; a usage error or "".
    std::string read() {
        bool optionsEnded = false;
        for (next_ = 1; next_ < arguments_.size();) {
            const std::string& argument = arguments_[next_++];
            std::string error;
            if (optionsEnded || argument.size() < 2 || argument[0] != '-')
                positionals.push_back(argument);
            else if (argument == "--")
                optionsEnded = true;
            else if (argument.starts_with("--"))
                error = readLong(argument);
            else
                error = readShorts(argument);
            if (!error.empty()) return error;
        }
        return "";
    }

    std::vector<std::string> positionals;

private:
    // "--name", "--name value" or "--name=value".
    std::string readLong(const std::string& argument) {
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRule* rule = findLong(rules_, std::string_view(name).substr(2));
        if (!rule) return "opción desconocida: " + argument;
        if (!rule->takesValue) {
            if (equals != std::string::npos) return "la opción " + name + " no lleva valor";
            return rule->apply(command_, "");
        }
        if (equals != std::string::npos) return rule->apply(command_, argument.substr(equals + 1));
        return applyWithNextValue(*rule, name);
    }

    // "-q", "-qy", "-s 1M", "-s1M", "-qs1M": flags may be bundled; the first option that takes
    // a value takes the rest of the argument, or the next argument when nothing is left.
    std::string readShorts(const std::string& argument) {
        for (std::size_t at = 1; at < argument.size(); ++at) {
            const std::string name = std::string("-") + argument[at];
            const OptionRule* rule = findShort(rules_, argument[at]);
            if (!rule) return "opción desconocida: " + name;
            if (!rule->takesValue) {
                if (std::string error = rule->apply(command_, ""); !error.empty()) return error;
                continue;
            }
            if (at + 1 < argument.size()) return rule->apply(command_, argument.substr(at + 1));
            return applyWithNextValue(*rule, name);
        }
        return "";
    }

    std::string applyWithNextValue(const OptionRule& rule, const std::string& name) {
        if (next_ >= arguments_.size()) return "falta el valor de " + name;
        return rule.apply(command_, arguments_[next_++]);
    }

    const std::vector<std::string>& arguments_;
    const std::vector<OptionRule>& rules_;
    CommandLine& command_;
    std::size_t next_ = 1;
};

// Help or the version asked anywhere before "--"; Help when neither.
std::optional<CommandKind> asksForProgramInfo(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return CommandKind::Help;
        if (argument == "--version") return CommandKind::Version;
    }
    return std::nullopt;
}

ParsedCommandLine usageError(std::string error) { return {std::nullopt, std::move(error)}; }

// Puts the one file name where the command looks for it.
void setFile(CommandLine& command, const std::string& file) {
    switch (command.kind) {
        case CommandKind::Split: command.split.file = file; break;
        case CommandKind::Join: command.join.part0 = file; break;
        case CommandKind::Verify: command.verify.part0 = file; break;
        case CommandKind::Info: command.info.part0 = file; break;
        case CommandKind::Repair: command.repair.part0 = file; break;
        case CommandKind::Help:
        case CommandKind::Version: break;
    }
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    if (const std::optional<CommandKind> info = asksForProgramInfo(arguments)) {
        CommandLine command;
        command.kind = *info;
        return {command, ""};
    }
    if (arguments.empty()) return usageError("falta la orden");

    const std::string& word = arguments.front();
    const std::map<std::string, std::pair<CommandKind, const std::vector<OptionRule>*>> commands = {
        {"split", {CommandKind::Split, &kSplitOptions}},
        {"join", {CommandKind::Join, &kJoinOptions}},
        {"info", {CommandKind::Info, &kInfoOptions}},
        {"verify", {CommandKind::Verify, &kVerifyOptions}},
        {"repair", {CommandKind::Repair, &kRepairOptions}},
    };
    const auto found = commands.find(word);
    if (found == commands.end()) return usageError("orden desconocida: " + word);

    CommandLine command;
    command.kind = found->second.first;
    OptionReader reader(arguments, *found->second.second, command);
    if (std::string error = reader.read(); !error.empty()) return usageError(error);
    if (reader.positionals.size() != 1) return usageError(word + " necesita exactamente un archivo");
    if (reader.positionals.front().empty()) return usageError("el nombre de archivo está vacío");
    if (command.split.partSize && command.split.partCount)
        return usageError("--size y --parts no se pueden usar juntas");
    setFile(command, reader.positionals.front());
    return {command, ""};
}

std::string usageLines() {
    return "Uso: zelvo-cli split ARCHIVO [-s TAMAÑO | --parts N] [-d CARPETA] [-n BASE]\n"
           "                     [--no-crc] [--recovery N] [--delete-source] [-q]\n"
           "     zelvo-cli join PARTE.0 [-d CARPETA] [--no-check-crc] [--delete-parts]\n"
           "                    [--repair] [-y] [-q]\n"
           "     zelvo-cli info PARTE.0 [--json]\n"
           "     zelvo-cli verify PARTE.0 [--no-check-crc] [-q]\n"
           "     zelvo-cli repair PARTE.0 [-q]\n"
           "     zelvo-cli --help | --version\n";
}

std::string helpText() {
    return usageLines() +
           "\n"
           "split   corta ARCHIVO en partes BASE.0, BASE.1, ... (como mucho 1000, hasta\n"
           "        BASE.999).\n"
           "  -s, -b, --size TAMAÑO  tamaño de cada parte: bytes, o un número (con \".\"\n"
           "                         decimal) seguido de K, M, G, T o KiB, MiB, GiB, TiB\n"
           "                         (base 1024) o de KB, MB, GB, TB (base 1000), en\n"
           "                         mayúsculas o minúsculas: -s100M, -s 100MiB,\n"
           "                         --size=1.5GB. Por omisión 1.38M (1,447,034 bytes).\n"
           "                         La parte 0 mide además su cabecera (unos 50 bytes):\n"
           "                         deje ese margen si hay un límite que no debe pasar.\n"
           "  --parts N              corta en N partes del mismo tamaño (la última, más\n"
           "                         corta); si ningún tamaño da N partes, en el número\n"
           "                         posible más cercano, que se dice en la salida de\n"
           "                         errores\n"
           "  --no-crc               no guarda el CRC-32 del archivo en la parte 0\n"
           "  --crc                  lo guarda (así es por omisión)\n"
           "  -d, --dest CARPETA     carpeta de las partes (por omisión, la del archivo)\n"
           "  -n, --name BASE        nombre base de las partes (por omisión, el del\n"
           "                         archivo)\n"
           "  --recovery N           escribe también datos de recuperación PAR2 (BASE.par2,\n"
           "                         BASE.volXX+YY.par2) con los que se puede reconstruir\n"
           "                         cualquier grupo de N partes perdidas o dañadas;\n"
           "                         necesita el programa par2\n"
           "  --delete-source        borra ARCHIVO cuando el corte ha terminado bien\n"
           "  -q, --quiet            nada en la salida estándar y sin línea de progreso\n"
           "join    reconstruye el archivo original a partir de su parte 0.\n"
           "  -d, --dest CARPETA     lo escribe en CARPETA (por omisión, junto a las\n"
           "                         partes)\n"
           "  --no-check-crc         no comprueba el CRC-32 guardado en la parte 0\n"
           "  --check-crc            lo comprueba (así es por omisión) y avisa si el\n"
           "                         juego se cortó sin él\n"
           "  --delete-parts         borra las partes (y sus datos de recuperación) cuando\n"
           "                         la unión ha terminado bien\n"
           "  --repair               antes de unir, reconstruye con los datos de\n"
           "                         recuperación las partes que falten o estén dañadas\n"
           "  -y, --yes              sobre-escribe sin preguntar un archivo que ya existe\n"
           "  -q, --quiet            nada en la salida estándar y sin línea de progreso\n"
           "info    muestra la cabecera de la parte 0, las partes presentes y los datos de\n"
           "        recuperación (cuántas partes pueden reconstruir); no escribe nada.\n"
           "  --json                 lo mismo como un objeto JSON, con los tamaños como\n"
           "                         números\n"
           "verify  hace todas las comprobaciones de join sin escribir nada. Con datos\n"
           "        de recuperación, comprueba cada parte con ellos, nombra cada parte que\n"
           "        falta o está dañada y dice si se puede reconstruir.\n"
           "  --no-check-crc, --check-crc, -q, --quiet\n"
           "                         como en join\n"
           "repair  reconstruye en su sitio, con los datos de recuperación, las partes que\n"
           "        faltan o están dañadas y comprueba el juego entero (tamaños y CRC-32).\n"
           "        Si el daño es mayor de lo que pueden reconstruir, dice cuántas partes\n"
           "        no tienen arreglo y no cambia nada.\n"
           "  -q, --quiet            nada en la salida estándar y sin línea de progreso\n"
           "Para cualquier orden:\n"
           "  -h, --help             muestra esta ayuda\n"
           "  --version              muestra el nombre y la versión del programa\n"
           "\n"
           "Límites: como mucho 1000 partes (BASE.0 ... BASE.999), así que TAMAÑO debe\n"
           "ser mayor que la milésima parte del archivo. La cabecera de la parte 0 debe\n"
           "caber en sus primeros 280 bytes: el nombre del archivo y las cifras de los dos\n"
           "tamaños suman como mucho 251 bytes. Un archivo de más de 2,147,483,647 bytes,\n"
           "o con un nombre que Windows-1252 no puede escribir, da un juego que es una\n"
           "extensión propia de Zelvo: los programas antiguos de 32 bits o de una sola\n"
           "página de códigos no pueden pegarlo.\n"
           "\n"
           "Salida: 0 bien, 1 rechazado, fallido o cancelado, 2 error de uso,\n"
           "130 interrumpido (Ctrl-C).\n";
}

std::string versionLine() { return std::string("zelvo-cli ") + ZELVO_VERSION + "\n"; }

}  // namespace zelvo::cli
