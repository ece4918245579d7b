// What the user asked for on the command line, before anything is touched on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvo::cli {

enum class CommandKind { Help, Version, Split, Join, Info, Verify, Repair };

// "1.38M", the window's preset size.
inline constexpr std::int64_t kDefaultPartSize = 1447034;

struct SplitArguments {
    std::string file;
    std::optional<std::int64_t> partSize;   // --size; kDefaultPartSize when neither is given
    std::optional<std::int64_t> partCount;  // --parts; never together with partSize
    // --max-size: the largest file of the set, part 0 with its header included; never together
    // with partSize or partCount.
    std::optional<std::int64_t> maxFileSize;
    bool crc = true;
    std::optional<std::string> destination;
    std::optional<std::string> baseName;
    bool deleteSource = false;
    bool quiet = false;
    int recoveryBlocks = 0;  // --recovery N: recovery data that rebuild any N parts; 0 for none
};

struct JoinArguments {
    std::string part0;
    std::optional<std::string> destination;
    bool checkCrc = true;
    // --check-crc was the last word on the check: a set cut without a checksum gets a notice.
    bool checkCrcAsked = false;
    bool deleteParts = false;
    bool toStdout = false;  // --stdout: the original bytes go to standard output
    bool assumeYes = false;
    bool quiet = false;
    bool repair = false;  // --repair: rebuild missing and damaged parts from the recovery files first
};

struct VerifyArguments {
    std::string part0;
    bool checkCrc = true;
    bool checkCrcAsked = false;  // as for JoinArguments
    bool quiet = false;
};

struct RepairArguments {
    std::string part0;
    bool quiet = false;
};

struct InfoArguments {
    std::string part0;
    bool json = false;
};

struct CommandLine {
    CommandKind kind = CommandKind::Help;
    SplitArguments split;
    JoinArguments join;
    VerifyArguments verify;
    InfoArguments info;
    RepairArguments repair;
};

struct ParsedCommandLine {
    std::optional<CommandLine> command;  // empty on a usage error
    std::string error;                   // the usage error, in Spanish
};

// Reads the arguments after the program name, as GNU tools do (glibc's getopt_long): options
// may stand before or after the command word and the file; long options may be abbreviated to
// any prefix that names one option of that command; "--" ends the options. "--help"/"-h" or
// "--version" anywhere before "--" asks for help or the version. Long options take their value
// as "--size 1M" or "--size=1M", short ones as "-s 1M" or "-s1M", and short flags may be bundled
// ("-qy"). Of two options that contradict each other (--crc, --no-crc) the last counts. A size or
// count that cannot cut a file is a usage error, in the split's own words ("Tamaño incorrecto").
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The short usage lines, for usage errors.
std::string usageLines();
// The full help text.
std::string helpText();
// What --version prints, in the GNU form: the program and its version, the copyright line, the
// licence line and what it allows.
std::string versionText();

}  // namespace zelvo::cli
