// zelvo-cli on a terminal: the progress line and questions answered by the user. The program
// runs on a pseudo-terminal, standard input, output and error all on it.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <functional>

#include "cli/CliFixture.h"

namespace zelvo::test {
namespace {

struct TerminalRun {
    int exitCode = -1;
    std::string screen;  // everything written to the terminal, "\r\n" line ends and all
};

class OnTerminal : public CliTest {
protected:
    // Sees the program's pid, the screen so far and the terminal after every read.
    using Watcher = std::function<void(pid_t, const std::string&, int)>;

    // Runs zelvo-cli on a pseudo-terminal; each time the screen gains another "[s/n] " prompt,
    // types the next of answers.
    TerminalRun runOnTerminal(const std::vector<std::string>& arguments, std::vector<std::string> answers = {},
                              const Watcher& watch = {}) {
        std::vector<std::string> copies = arguments;
        std::string program = ZELVO_CLI_PATH;
        std::vector<char*> argv = {program.data()};
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);

        int terminal = -1;
        const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) {
            if (chdir(work.path().c_str()) != 0) _exit(127);
            execv(argv[0], argv.data());
            _exit(127);
        }
        TerminalRun run;
        if (pid < 0) return run;
        std::size_t promptsAnswered = 0;
        for (;;) {
            pollfd ready{terminal, POLLIN, 0};
            if (poll(&ready, 1, 60'000) <= 0) break;
            char buffer[4096];
            const ssize_t got = read(terminal, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // EIO once the program has closed the terminal
            run.screen.append(buffer, static_cast<std::size_t>(got));
            if (watch) watch(pid, run.screen, terminal);
            if (countPrompts(run.screen) > promptsAnswered && promptsAnswered < answers.size()) {
                const std::string& answer = answers[promptsAnswered++];
                if (write(terminal, answer.data(), answer.size()) < 0) break;
            }
        }
        close(terminal);
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

    static std::size_t countPrompts(const std::string& screen) {
        std::size_t count = 0;
        for (auto at = screen.find("[s/n] "); at != std::string::npos; at = screen.find("[s/n] ", at + 1))
            ++count;
        return count;
    }

    // A split set of datos.bin next to a different datos.bin, so that a join must ask.
    std::vector<std::uint8_t> makeSetAndAnotherFile() {
        const std::vector<std::uint8_t> original = readFile(makeFile("datos.bin", 5000));
        EXPECT_EQ(run({"split", "datos.bin", "-s", "2K"}).exitCode, 0);
        writeFile(work.file("datos.bin"), randomBytes(10, 5));
        return original;
    }
};

TEST_F(OnTerminal, ProgressLineIsDrawnAndClearedBeforeTheReport) {
    makeFile("datos.bin", 24 * 1024 * 1024);
    const TerminalRun split = runOnTerminal({"split", "datos.bin", "-s", "4M"});
    EXPECT_EQ(split.exitCode, 0) << split.screen;
    EXPECT_NE(split.screen.find("%  "), std::string::npos) << split.screen;
    EXPECT_NE(split.screen.find(" MiB de 24.0 MiB"), std::string::npos) << split.screen;
    // The last progress line is wiped with blanks and a carriage return before the report.
    const std::string report = "Archivo cortado en 6 Partes.\r\n";
    ASSERT_TRUE(split.screen.ends_with(report)) << split.screen;
    const std::string beforeReport = split.screen.substr(0, split.screen.size() - report.size());
    EXPECT_TRUE(beforeReport.ends_with(" \r")) << beforeReport;
    EXPECT_TRUE(beforeReport.starts_with("\r")) << beforeReport;
}

TEST_F(OnTerminal, QuietDrawsNoProgressLine) {
    const std::vector<std::uint8_t> original = readFile(makeFile("datos.bin", 24 * 1024 * 1024));
    const TerminalRun split = runOnTerminal({"split", "datos.bin", "-s", "4M", "-q", "--delete-source"});
    EXPECT_EQ(split.exitCode, 0) << split.screen;
    EXPECT_EQ(split.screen, "");
    const TerminalRun join = runOnTerminal({"join", "--quiet", "datos.bin.0"});
    EXPECT_EQ(join.exitCode, 0) << join.screen;
    EXPECT_EQ(join.screen, "");
    EXPECT_EQ(readFile(work.file("datos.bin")), original);
}

TEST_F(OnTerminal, OverwriteQuestionIsAnsweredOnTheTerminal) {
    const std::vector<std::uint8_t> original = makeSetAndAnotherFile();
    const std::vector<std::uint8_t> other = readFile(work.file("datos.bin"));

    const TerminalRun refused = runOnTerminal({"join", "datos.bin.0"}, {"n\n"});
    EXPECT_EQ(refused.exitCode, 1) << refused.screen;
    EXPECT_NE(refused.screen.find("El archivo [datos.bin] ya existe!\r\n¿Desea sobre-escribirlo? [s/n] "),
              std::string::npos)
        << refused.screen;
    EXPECT_NE(refused.screen.find("Usuario cancelo la operación"), std::string::npos) << refused.screen;
    EXPECT_EQ(readFile(work.file("datos.bin")), other);

    // An answer that is neither yes nor no is asked again.
    const TerminalRun accepted = runOnTerminal({"join", "datos.bin.0"}, {"quizás\n", "s\n"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.screen;
    EXPECT_EQ(countPrompts(accepted.screen), 2u) << accepted.screen;
    EXPECT_NE(accepted.screen.find("Trabajo terminado.\r\nSe ha recreado el archivo original.\r\n"),
              std::string::npos)
        << accepted.screen;
    EXPECT_EQ(readFile(work.file("datos.bin")), original);
}

TEST_F(OnTerminal, EndOfInputAnswersNo) {
    makeSetAndAnotherFile();
    const std::vector<std::uint8_t> other = readFile(work.file("datos.bin"));
    const TerminalRun refused = runOnTerminal({"join", "datos.bin.0"}, {"\x04"});
    EXPECT_EQ(refused.exitCode, 1) << refused.screen;
    EXPECT_NE(refused.screen.find("Usuario cancelo la operación"), std::string::npos) << refused.screen;
    EXPECT_EQ(readFile(work.file("datos.bin")), other);
}

// A part taken away during the copy: the program asks for the medium and waits for Enter; the
// part is put back and Enter pressed, and the join goes on to the end.
TEST_F(OnTerminal, MediumPromptWaitsForEnter) {
    const std::string rebuilt = work.file("grande.bin");
    std::filesystem::resize_file(makeFile("grande.bin", 0), 256u * 1024 * 1024);
    ASSERT_EQ(run({"split", "grande.bin", "-s", "16M", "--delete-source"}).exitCode, 0);
    const std::string lastPart = work.file("grande.bin.15");
    const std::string aside = work.file("aparte");
    bool busyWhenTaken = false;
    bool taken = false;
    bool restored = false;
    const Watcher watch = [&](pid_t pid, const std::string& screen, int terminal) {
        if (!taken && screen.find('%') != std::string::npos) {
            kill(pid, SIGSTOP);  // hold the copy while its last part goes away
            const std::string written = rebuiltWhileJoining(pid, work.path().string());
            std::error_code ignored;
            busyWhenTaken = !written.empty() && std::filesystem::file_size(written, ignored) < 240u * 1024 * 1024;
            std::filesystem::rename(lastPart, aside);
            taken = true;
            kill(pid, SIGCONT);
        }
        if (!restored && screen.find("Pulse [Enter]") != std::string::npos) {
            std::filesystem::rename(aside, lastPart);
            restored = true;
            EXPECT_EQ(write(terminal, "\n", 1), 1);
        }
    };
    const TerminalRun join = runOnTerminal({"join", "grande.bin.0"}, {}, watch);
    ASSERT_TRUE(busyWhenTaken);
    EXPECT_EQ(join.exitCode, 0) << join.screen;
    std::string screen = join.screen;
    for (std::size_t at; (at = screen.find("/./")) != std::string::npos;) screen.erase(at, 2);
    EXPECT_NE(screen.find("Coloque el CD o el Diskette que contiene la siguiente parte....\r\n[" + lastPart +
                          "]\r\n\r\nPulse [Enter] para continuar.\r\n"),
              std::string::npos)
        << join.screen;
    EXPECT_EQ(join.screen.find("Pulse [Enter]"), join.screen.rfind("Pulse [Enter]")) << join.screen;
    EXPECT_EQ(std::filesystem::file_size(rebuilt), 256u * 1024 * 1024);
}

}  // namespace
}  // namespace zelvo::test
