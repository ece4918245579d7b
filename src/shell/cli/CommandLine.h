// What the user asked for on the command line, before anything is touched on disk.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelvo::cli {

enum class CommandKind { Help, Split, Join, Info, Verify };

struct SplitRequest {
    std::string file;
    std::string sizeText = "1.38M";
    bool crc = false;
    std::optional<std::string> destination;
    std::optional<std::string> baseName;
    bool deleteSource = false;
};

struct JoinRequest {
    std::string part0;
    std::optional<std::string> destination;
    bool checkCrc = false;
    bool deleteParts = false;
    bool assumeYes = false;
};

struct CommandLine {
    CommandKind kind = CommandKind::Help;
    SplitRequest split;
    JoinRequest join;
    std::string part0;  // info and verify
};

struct ParsedCommandLine {
    std::optional<CommandLine> command;  // empty on a usage error
    std::string error;                   // the usage error, in Spanish
};

// Reads the arguments after the program name. "--help" or "-h" anywhere asks for help;
// "--" ends the options; long options also take their value as "--size=1M". The size text
// is kept as typed: judging it is left to the split.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The short usage lines, for usage errors.
std::string usageLines();
// The full help text.
std::string helpText();

}  // namespace zelvo::cli
