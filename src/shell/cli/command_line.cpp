#include "shell/cli/command_line.h"

#include <getopt.h>

#include <set>
#include <string_view>

#include "shell/cli/part_size_text.h"

#ifndef ZELVO_VERSION
#error "the build defines ZELVO_VERSION"
#endif

namespace zelvo::cli {
namespace {

// Applies an option with its value ("" for a flag), or puts a command's file operand in place;
// a usage error or "".
using Apply = std::string (*)(CommandLine& command, const std::string& value);

// The commands an option belongs to, one bit per CommandKind.
using CommandSet = unsigned;

template <typename... Kinds>
constexpr CommandSet commandsOf(Kinds... kinds) {
    return ((1u << static_cast<unsigned>(kinds)) | ...);
}

constexpr CommandSet kEveryCommand = ~0u;

struct OptionRule {
    const char* longName;  // nullptr when the option has no long form
    char shortName;        // '\0' when it has no short form
    bool takesValue;
    CommandSet commands;
    Apply apply;           // nullptr for --help and --version, which end the reading
};

struct CommandRule {
    std::string_view word;
    CommandKind kind;
    Apply setFile;  // where the command's one file operand goes
};

std::string setPartSize(CommandLine& command, const std::string& value) {
    const std::optional<std::int64_t> bytes = parsePartSize(value);
    if (!bytes) return "Tamaño incorrecto: " + value;
    command.split.partSize = *bytes;
    return "";
}

std::string setMaxFileSize(CommandLine& command, const std::string& value) {
    const std::optional<std::int64_t> bytes = parsePartSize(value);
    if (!bytes) return "Tamaño incorrecto: " + value;
    command.split.maxFileSize = *bytes;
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

// An option or operand whose value is kept as typed.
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
constexpr auto kInfo = &CommandLine::info;
constexpr auto kRepair = &CommandLine::repair;
constexpr CommandSet kSplitOnly = commandsOf(CommandKind::Split);
constexpr CommandSet kJoinOnly = commandsOf(CommandKind::Join);
constexpr CommandSet kVerifyOnly = commandsOf(CommandKind::Verify);

// Every option of every command. An option several commands share has a row per command when it
// sets a different request; its spelling and whether it takes a value stay the same.
const std::vector<OptionRule> kOptions = {
    {"help", 'h', false, kEveryCommand, nullptr},
    {"version", '\0', false, kEveryCommand, nullptr},
    {"size", 's', true, kSplitOnly, setPartSize},
    {nullptr, 'b', true, kSplitOnly, setPartSize},
    {"parts", '\0', true, kSplitOnly, setPartCount},
    {"max-size", 'm', true, kSplitOnly, setMaxFileSize},
    {"crc", '\0', false, kSplitOnly, setFlag<kSplit, &SplitArguments::crc, true>},
    {"no-crc", '\0', false, kSplitOnly, setFlag<kSplit, &SplitArguments::crc, false>},
    {"dest", 'd', true, kSplitOnly, setText<kSplit, &SplitArguments::destination>},
    {"name", 'n', true, kSplitOnly, setText<kSplit, &SplitArguments::baseName>},
    {"delete-source", '\0', false, kSplitOnly, setFlag<kSplit, &SplitArguments::deleteSource, true>},
    {"recovery", '\0', true, kSplitOnly, setRecoveryBlocks},
    {"quiet", 'q', false, kSplitOnly, setFlag<kSplit, &SplitArguments::quiet, true>},
    {"dest", 'd', true, kJoinOnly, setText<kJoin, &JoinArguments::destination>},
    {"check-crc", '\0', false, kJoinOnly, setCrcCheck<kJoin, true>},
    {"no-check-crc", '\0', false, kJoinOnly, setCrcCheck<kJoin, false>},
    {"delete-parts", '\0', false, kJoinOnly, setFlag<kJoin, &JoinArguments::deleteParts, true>},
    {"stdout", 'c', false, kJoinOnly, setFlag<kJoin, &JoinArguments::toStdout, true>},
    {"yes", 'y', false, kJoinOnly, setFlag<kJoin, &JoinArguments::assumeYes, true>},
    {"repair", '\0', false, kJoinOnly, setFlag<kJoin, &JoinArguments::repair, true>},
    {"quiet", 'q', false, kJoinOnly, setFlag<kJoin, &JoinArguments::quiet, true>},
    {"check-crc", '\0', false, kVerifyOnly, setCrcCheck<kVerify, true>},
    {"no-check-crc", '\0', false, kVerifyOnly, setCrcCheck<kVerify, false>},
    {"quiet", 'q', false, kVerifyOnly, setFlag<kVerify, &VerifyArguments::quiet, true>},
    {"json", '\0', false, commandsOf(CommandKind::Info), setFlag<kInfo, &InfoArguments::json, true>},
    {"quiet", 'q', false, commandsOf(CommandKind::Repair), setFlag<kRepair, &RepairArguments::quiet, true>},
};

const std::vector<CommandRule> kCommands = {
    {"split", CommandKind::Split, setText<kSplit, &SplitArguments::file>},
    {"join", CommandKind::Join, setText<kJoin, &JoinArguments::part0>},
    {"info", CommandKind::Info, setText<kInfo, &InfoArguments::part0>},
    {"verify", CommandKind::Verify, setText<kVerify, &VerifyArguments::part0>},
    {"repair", CommandKind::Repair, setText<kRepair, &RepairArguments::part0>},
};

// getopt_long's code for a long option: past every char, so it never looks like a short one.
constexpr int kLongCodeBase = 256;

// What one reading of the arguments found, in the order they were typed.
struct Reading {
    std::vector<std::pair<const OptionRule*, std::string>> options;  // with their values
    std::vector<std::string> operands;                               // the command word included
    std::string error;                                               // the first usage error
};

// One reading of the arguments with glibc's getopt_long over the options of `commands`: long
// options abbreviated to any unambiguous prefix, "--name=value" or "--name value", short flags
// bundled ("-qy", "-qs1M"), "--" ending the options. Operands come back in order ("-" leads the
// option string), so options may stand before, between and after them whatever POSIXLY_CORRECT
// says.
class OptionReading {
public:
    explicit OptionReading(CommandSet commands) {
        // A name shared by several commands' rows appears once: getopt_long would call it ambiguous.
        std::set<std::string_view> longNames;
        std::set<char> shortNames;
        shortOptions_ = "-:";
        for (const OptionRule& rule : kOptions) {
            if ((rule.commands & commands) == 0) continue;
            rules_.push_back(&rule);
            const int code = kLongCodeBase + static_cast<int>(rules_.size()) - 1;
            if (rule.longName && longNames.insert(rule.longName).second)
                longOptions_.push_back({rule.longName, rule.takesValue ? required_argument : no_argument, nullptr, code});
            if (rule.shortName && shortNames.insert(rule.shortName).second)
                shortOptions_ += std::string(1, rule.shortName) + (rule.takesValue ? ":" : "");
        }
        longOptions_.push_back({nullptr, 0, nullptr, 0});
    }

    // Reads every argument; with stopAtError, only up to the first usage error.
    Reading read(const std::vector<std::string>& arguments, bool stopAtError) const {
        std::vector<std::string> words = {"zelvo-cli"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int argc = static_cast<int>(words.size());

        Reading reading;
        opterr = 0;
        optind = 0;  // glibc: start afresh, as for a new program
        for (;;) {
            const int code = getopt_long(argc, argv.data(), shortOptions_.c_str(), longOptions_.data(), nullptr);
            if (code == -1) break;
            if (code == 1) {
                reading.operands.emplace_back(optarg);
            } else if (code == '?' || code == ':') {
                if (reading.error.empty()) reading.error = describeError(code, argv[optind - 1]);
                if (stopAtError) return reading;
            } else {
                reading.options.emplace_back(ruleFor(code), optarg ? optarg : "");
            }
        }
        for (int at = optind; at < argc; ++at) reading.operands.emplace_back(argv[at]);
        return reading;
    }

private:
    // The row getopt_long's code stands for: a long code is the row's place, a short one its letter.
    const OptionRule* ruleFor(int code) const {
        if (code >= kLongCodeBase) return rules_[static_cast<std::size_t>(code - kLongCodeBase)];
        for (const OptionRule* rule : rules_)
            if (rule->shortName == code) return rule;
        return nullptr;
    }

    // The usage error for getopt_long's '?' (an unknown or ambiguous option, or a value given to a
    // flag) or ':' (a value missing). optopt tells them apart: a long option's code, a short
    // option's letter, or 0 for a long name that matched no option or several; word is the
    // argument getopt_long has just passed, which holds such a long name.
    std::string describeError(int code, const std::string& word) const {
        const OptionRule* rule = optopt >= kLongCodeBase ? ruleFor(optopt) : nullptr;
        if (code == ':') {
            if (rule) return std::string("falta el valor de --") + rule->longName;
            return std::string("falta el valor de -") + static_cast<char>(optopt);
        }
        if (rule) return std::string("la opción --") + rule->longName + " no lleva valor";
        if (optopt != 0) return std::string("opción desconocida: -") + static_cast<char>(optopt);
        const std::string typed = word.substr(2, word.find('=') - 2);
        std::vector<std::string> candidates;
        for (const option& known : longOptions_)
            if (known.name && std::string_view(known.name).starts_with(typed))
                candidates.push_back(std::string("--") + known.name);
        if (candidates.size() < 2) return "opción desconocida: " + word;
        std::string listed;
        for (const std::string& candidate : candidates) listed += (listed.empty() ? "" : ", ") + candidate;
        return "opción ambigua: --" + typed + " (" + listed + ")";
    }

    std::vector<const OptionRule*> rules_;
    std::vector<option> longOptions_;
    std::string shortOptions_;
};

ParsedCommandLine usageError(std::string error) { return {std::nullopt, std::move(error)}; }

ParsedCommandLine programInfo(CommandKind kind) {
    CommandLine command;
    command.kind = kind;
    return {command, ""};
}

// --help or --version among the options read: what it asks for, the first one typed.
std::optional<CommandKind> programInfoAsked(const Reading& reading) {
    for (const auto& [rule, value] : reading.options) {
        if (rule->apply) continue;
        return rule->shortName == 'h' ? CommandKind::Help : CommandKind::Version;
    }
    return std::nullopt;
}

const CommandRule* findCommand(std::string_view word) {
    for (const CommandRule& command : kCommands)
        if (command.word == word) return &command;
    return nullptr;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    // A first reading over every command's options finds the command word, wherever the options
    // stand, and --help or --version, which win over everything else.
    const Reading first = OptionReading(kEveryCommand).read(arguments, false);
    if (const std::optional<CommandKind> asked = programInfoAsked(first)) return programInfo(*asked);
    if (first.operands.empty()) return usageError(first.error.empty() ? "falta la orden" : first.error);
    const std::string& word = first.operands.front();
    const CommandRule* rule = findCommand(word);
    if (!rule) return usageError("orden desconocida: " + word);

    // The second reading knows the command: its options only, abbreviated among themselves.
    const Reading reading = OptionReading(commandsOf(rule->kind)).read(arguments, true);
    if (!reading.error.empty()) return usageError(reading.error);
    CommandLine command;
    command.kind = rule->kind;
    for (const auto& [option, value] : reading.options)
        if (std::string error = option->apply(command, value); !error.empty()) return usageError(error);
    if (reading.operands.size() != 2) return usageError(word + " necesita exactamente un archivo");
    if (reading.operands.back().empty()) return usageError("el nombre de archivo está vacío");
    if (command.split.partSize && command.split.partCount)
        return usageError("--size y --parts no se pueden usar juntas");
    if (command.split.maxFileSize && (command.split.partSize || command.split.partCount))
        return usageError("--max-size no se puede usar con --size ni con --parts");
    rule->setFile(command, reading.operands.back());
    return {command, ""};
}

std::string usageLines() {
    return "Uso: zelvo-cli split ARCHIVO [-s TAMAÑO | --parts N | -m TAMAÑO] [-d CARPETA]\n"
           "                     [-n BASE] [--no-crc] [--recovery N] [--delete-source] [-q]\n"
           "     zelvo-cli split - -n BASE [-s TAMAÑO | -m TAMAÑO] [-d CARPETA] [--no-crc] [-q]\n"
           "     zelvo-cli join PARTE.0 [-d CARPETA] [--no-check-crc] [--delete-parts]\n"
           "                    [--repair] [-y] [-q]\n"
           "     zelvo-cli join PARTE.0 -c [--no-check-crc] [--repair] [-q]\n"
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
           "        Con \"-\" corta lo que llega por la entrada estándar y necesita -n:\n"
           "        tar c ... | zelvo-cli split - -n copia.tar -s 4G da las mismas partes\n"
           "        que un archivo copia.tar con esos bytes. Un dispositivo (/dev/sdb), una\n"
           "        tubería con nombre o un archivo de /proc se cortan igual. La parte 0 se\n"
           "        escribe al final, cuando se sabe la longitud; si la entrada falla, se\n"
           "        interrumpe (Ctrl-C, SIGTERM), llena el disco o no cabe en 1000 partes,\n"
           "        no queda ninguna parte. Las partes van a la carpeta actual si no se\n"
           "        da -d.\n"
           "  -s, -b, --size TAMAÑO  tamaño de cada parte: bytes, o un número (con \".\"\n"
           "                         decimal) seguido de K, M, G, T o KiB, MiB, GiB, TiB\n"
           "                         (base 1024) o de KB, MB, GB, TB (base 1000), en\n"
           "                         mayúsculas o minúsculas: -s100M, -s 100MiB,\n"
           "                         --size=1.5GB. Por omisión 1.38M (1,447,034 bytes).\n"
           "                         La parte 0 mide además su cabecera (unos 50 bytes):\n"
           "                         para un límite que no debe pasar, use -m.\n"
           "  -m, --max-size TAMAÑO  el tamaño de parte más grande con el que ningún\n"
           "                         archivo del juego, la parte 0 con su cabecera\n"
           "                         incluida, pasa de TAMAÑO: para FAT32,\n"
           "                         -m 4294967295 (4 GiB menos 1 byte)\n"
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
           "  -c, --stdout           escribe el archivo original en la salida estándar\n"
           "                         (zelvo-cli join copia.tar.0 -c | tar x). El CRC-32\n"
           "                         se comprueba al salir los bytes; si no coincide, se\n"
           "                         dice en la salida de errores y la salida es 1, y\n"
           "                         quien leyó los datos debe descartarlos. No admite\n"
           "                         -d ni --delete-parts, ni una terminal como salida.\n"
           "  -y, --yes              sobre-escribe sin preguntar un archivo que ya existe\n"
           "  -q, --quiet            nada en la salida estándar y sin línea de progreso\n"
           "info    muestra la cabecera de la parte 0, las partes presentes y los datos de\n"
           "        recuperación (cuántas partes pueden reconstruir); no escribe nada.\n"
           "        status: complete, missing-part, wrong-length, not-a-file,\n"
           "        being-written o corrupt-header; sale con 0 solo con complete.\n"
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
           "  --version              muestra el nombre, la versión y la licencia del\n"
           "                         programa\n"
           "Las opciones van antes o después de la orden y del archivo; las largas se\n"
           "pueden abreviar mientras no haya dudas (--vers); tras \"--\" ya no hay\n"
           "opciones.\n"
           "\n"
           "Límites: como mucho 1000 partes (BASE.0 ... BASE.999), así que TAMAÑO debe\n"
           "ser mayor que la milésima parte del archivo: un archivo de exactamente 1000\n"
           "veces TAMAÑO se rechaza, y el mensaje dice el tamaño más pequeño que se\n"
           "acepta. La cabecera de la parte 0 debe\n"
           "caber en sus primeros 280 bytes: el nombre del archivo y las cifras de los dos\n"
           "tamaños suman como mucho 251 bytes. Un archivo de más de 2,147,483,647 bytes,\n"
           "o con un nombre que Windows-1252 no puede escribir, da un juego que es una\n"
           "extensión propia de Zelvo: los programas antiguos de 32 bits o de una sola\n"
           "página de códigos no pueden pegarlo.\n"
           "\n"
           "Salida: 0 bien, 1 rechazado, fallido o cancelado, 2 error de uso,\n"
           "130 interrumpido (Ctrl-C; 143 por SIGTERM al cortar una entrada).\n";
}

std::string versionText() {
    return std::string("zelvo-cli (Zelvo) ") + ZELVO_VERSION +
           "\n"
           "Copyright (C) 2026 Zelvo developers\n"
           "Licencia MIT <https://opensource.org/licenses/MIT>.\n"
           "Esto es software libre: puede modificarlo y redistribuirlo.\n"
           "No hay NINGUNA GARANTÍA, en la medida en que lo permita la ley.\n";
}

}  // namespace zelvo::cli
