// Runs a helper program found on PATH with an argument vector, never through a shell, reading
// what it prints as it comes, so that its progress can be shown and a cancel can stop it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/window_services.h"

namespace zelvo {

struct ProgramRun {
    // exited: it ran to its end (status holds its exit code); signalled: a signal ended it
    // (status holds the signal); cancelled: the user's cancel ended it; notFound: no such program
    // on PATH; notStarted: the system could not start it (status holds errno).
    enum class End { exited, signalled, cancelled, notFound, notStarted };
    End end = End::exited;
    int status = 0;

    bool succeeded() const { return end == End::exited && status == 0; }
};

// Runs program, looked up on PATH, with arguments in folder; standard input reads /dev/null,
// standard output and standard error go to onOutput piece by piece, in the order printed.
// While it runs, the services handle pending events at least every 100 ms; when
// cancelRequested is set the program is ended (SIGTERM) and waited for, and the run is
// cancelled (the flag stays set for the caller to clear).
ProgramRun RunProgram(WindowServices& services, const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::function<void(std::string_view)>& onOutput);

}  // namespace zelvo
