// Texts that say what happened: an unreadable part 0 is refused for want of permission, not
// called corrupt; a destination that is a file is said to be no folder; the check that the
// source is not one of its own parts looks only at the names the split writes or clears.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/CliFixture.h"

namespace zelvo::test {
namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlainTexts : public CliTest {
protected:
    // zelvo-cli run in the working folder by a user whom permission bits bind: this one, or,
    // for root, the unprivileged user "nobody" (its output collected in a folder it may write).
    CliResult runUnprivileged(const std::vector<std::string>& arguments) {
        if (::geteuid() != 0) return run(arguments);
        fs::permissions(work.path(), fs::perms::all, fs::perm_options::replace);
        fs::permissions(logs.path(), fs::perms::all, fs::perm_options::replace);
        const std::string out = logs.file("nobody-out"), err = logs.file("nobody-err");
        // The build folder may be closed to other users (a checkout in a private folder): the
        // program is run from a copy where "nobody" may reach it.
        const std::string program = logs.file("zelvo-cli");
        fs::copy_file(ZELVO_CLI_PATH, program, fs::copy_options::overwrite_existing);
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::replace);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::chdir(work.path().c_str()) != 0) ::_exit(127);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int inFd = ::open("/dev/null", O_RDONLY);
            if (outFd < 0 || errFd < 0 || inFd < 0) ::_exit(127);
            ::dup2(inFd, 0);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            std::vector<std::string> copies = arguments;
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (std::string& argument : copies) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readText(out), readText(err)};
    }
};

TEST_F(PlainTexts, AnUnreadablePart0IsRefusedForWantOfPermission) {
    writeFile(work.file("datos.bin"), randomBytes(5000, 1));
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K"}).exitCode, 0);
    fs::permissions(work.file("datos.bin.0"), fs::perms::none, fs::perm_options::replace);
    for (const char* command : {"info", "verify", "join"}) {
        const CliResult result = runUnprivileged({command, "datos.bin.0"});
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_EQ(result.err, cliError("datos.bin.0", "No se puede abrir el archivo [" + work.file("datos.bin.0") +
                                                          "]: Permiso denegado\n"))
            << command;
    }
}

TEST_F(PlainTexts, ADestinationThatIsAFileIsNoFolder) {
    writeFile(work.file("datos.bin"), randomBytes(5000, 2));
    writeFile(work.file("archivo"), {1});
    const CliResult split = run({"split", "datos.bin", "-s", "2K", "-d", "archivo"});
    EXPECT_EQ(split.exitCode, 1);
    EXPECT_EQ(split.err, cliError("archivo", "[archivo] no es una carpeta\n"));
    ASSERT_EQ(run({"split", "datos.bin", "-s", "2K"}).exitCode, 0);
    const CliResult join = run({"join", "datos.bin.0", "-d", "archivo"});
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_EQ(join.err, cliError("archivo", "[archivo] no es una carpeta\n"));
}

// a.3 cut into two parts named a writes a.0 and a.1 only: allowed. Where a.3 stands as part 3 of
// an older set a.0 to a.4, the clearing would delete a.3 itself: refused, a.3 kept.
TEST_F(PlainTexts, TheSourceIsComparedOnlyWithTheNamesWrittenOrCleared) {
    const std::vector<std::uint8_t> data = randomBytes(3000, 3);
    writeFile(work.file("a.3"), data);
    const CliResult alone = run({"split", "a.3", "-n", "a", "-s", "2000"});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(listing(), (std::set<std::string>{"a.3", "a.0", "a.1"}));

    // The older set's part 3 is the user's file now, of a part's length.
    for (const char* name : {"a.0", "a.1", "a.3"}) fs::remove(work.file(name));
    writeFile(work.file("otro"), randomBytes(4500, 4));
    ASSERT_EQ(run({"split", "otro", "-n", "a", "-s", "1000"}).exitCode, 0);
    const std::vector<std::uint8_t> source = randomBytes(1000, 5);
    writeFile(work.file("a.3"), source);
    const CliResult beside = run({"split", "a.3", "-n", "a", "-s", "600"});
    EXPECT_EQ(beside.exitCode, 1);
    EXPECT_EQ(beside.err, cliError("a.3", "El archivo a cortar no puede ser una de sus propias partes:\n" +
                                              work.file("a.3") + "\n\nElija otro nombre o carpeta de destino.\n"));
    EXPECT_EQ(readFile(work.file("a.3")), source);
}

}  // namespace
}  // namespace zelvo::test
