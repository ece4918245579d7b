/*
 * Starts a program with posix_spawnp, with its standard input on /dev/null and its output and
 * errors both on the write end of a close-on-exec pipe. The parent then reads the read end in its
 * own thread. pumpOutput alternates event handling, a cancel check and a 100 ms poll until the
 * output closes. RunProgram then sends SIGTERM if the run was cancelled, reaps the child, and
 * turns the wait status into a ProgramRun.
 */
#include "engine/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine/shared_values.h"

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace zelvo {
namespace {

// The poll timeout, which bounds the time between two rounds of event handling.
constexpr int kEventIntervalMs = 100;

// The actions that give the child its standard streams and its working folder.
class SpawnActions {
public:
    // dup2 clears close-on-exec on the new descriptors, so the child keeps its output while both
    // pipe ends close at exec.
    SpawnActions(int outputFd, const std::string& folder) {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions_, outputFd, STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions_, outputFd, STDERR_FILENO);
        // An empty folder leaves the child in the caller's working folder.
        if (!folder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
    }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

int waitForChild(pid_t pid) {
    int status = 0;
    // Interrupted waits are retried; any other failure returns a status of 0.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Reads the child's output until it closes it; false when the user cancelled first.
bool pumpOutput(WindowServices& services, int fd, const std::function<void(std::string_view)>& onOutput) {
    char buffer[8192];
    pollfd watched{fd, POLLIN, 0};
    for (;;) {
        services.handlePendingEvents();
        if (cancelRequested) return false;
        const int ready = ::poll(&watched, 1, kEventIntervalMs);
        // A timeout or a poll error returns to event handling rather than reading.
        if (ready <= 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            onOutput(std::string_view(buffer, static_cast<std::size_t>(got)));
        } else if (got == 0 || errno != EINTR) {
            return true;
        }
    }
}

}  // namespace

ProgramRun RunProgram(WindowServices& services, const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::function<void(std::string_view)>& onOutput) {
    ProgramRun run;
    int pipeFds[2];
    // A failed pipe means nothing was spawned, so notStarted carries errno.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {ProgramRun::End::notStarted, errno};

    std::vector<char*> argv;
    // argv[0] is the program as given, and the vector ends with nullptr. The strings outlive the
    // spawn, and const_cast only meets posix_spawn's char* signature.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int error = 0;
    {
        // The scope destroys the file actions as soon as the spawn returns.
        SpawnActions actions(pipeFds[1], folder);
        error = ::posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
    }
    ::close(pipeFds[1]);
    if (error != 0) {
        ::close(pipeFds[0]);
        // ENOENT from the PATH search means the program was not found; every other error is
        // notStarted.
        return {error == ENOENT ? ProgramRun::End::notFound : ProgramRun::End::notStarted, error};
    }

    const bool finished = pumpOutput(services, pipeFds[0], onOutput);
    // The child is asked to stop before its output is closed and it is waited for, so cancelling
    // never leaves it unreaped.
    if (!finished) ::kill(pid, SIGTERM);
    ::close(pipeFds[0]);
    const int status = waitForChild(pid);
    // Ctrl-C reaches the child too, which may end before the flag is seen.
    if (!finished || cancelRequested) return {ProgramRun::End::cancelled, 0};
    if (WIFSIGNALED(status)) return {ProgramRun::End::signalled, WTERMSIG(status)};
    // end keeps its default exited; a status that is neither exit nor signal reports 0.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return run;
}

}  // namespace zelvo
