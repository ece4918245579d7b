// The join as its file-system calls show it. The calls are seen through definitions of fsync,
// fdatasync, link, linkat, rename, renameat, renameat2 and fstatfs in this test program, which
// note the call (or change its answer) and hand it on to the C library.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/join.h"
#include "engine/split.h"
#include "engine/texts.h"
#include "support/ScriptedServices.h"
#include "support/TempDir.h"

namespace {

// A flush of the file whose inode is noted, or a new name given to it.
struct Call {
    enum class Kind { flush, name } kind;
    ino_t inode;
};

std::vector<Call>* recording = nullptr;
// While set, every file system says it is XFS, whose copies share blocks.
bool sayXfs = false;

void note(Call::Kind kind, const struct stat& info) {
    if (recording) recording->push_back({kind, info.st_ino});
}

void noteDescriptor(Call::Kind kind, int fd) {
    struct stat info {};
    if (recording && ::fstat(fd, &info) == 0) note(kind, info);
}

// The file an existing name (or, with AT_SYMLINK_FOLLOW, the file a link there) stands for.
void noteEntry(int folder, const char* path, int flags) {
    struct stat info {};
    const int follow = (flags & AT_SYMLINK_FOLLOW) ? 0 : AT_SYMLINK_NOFOLLOW;
    if (recording && ::fstatat(folder, path, &info, follow) == 0) note(Call::Kind::name, info);
}

template <typename Function>
Function* next(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
    noteDescriptor(Call::Kind::flush, fd);
    return next<int(int)>("fsync")(fd);
}

int fdatasync(int fd) {
    noteDescriptor(Call::Kind::flush, fd);
    return next<int(int)>("fdatasync")(fd);
}

int link(const char* from, const char* to) noexcept {
    noteEntry(AT_FDCWD, from, 0);
    return next<int(const char*, const char*)>("link")(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    noteEntry(fromFolder, from, flags);
    return next<int(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder, to, flags);
}

int rename(const char* from, const char* to) noexcept {
    noteEntry(AT_FDCWD, from, 0);
    return next<int(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    noteEntry(fromFolder, from, 0);
    return next<int(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    noteEntry(fromFolder, from, 0);
    return next<int(int, const char*, int, const char*, unsigned int)>("renameat2")(fromFolder, from, toFolder, to,
                                                                                     flags);
}

int fstatfs(int fd, struct statfs* info) noexcept {
    const int result = next<int(int, struct statfs*)>("fstatfs")(fd, info);
    if (result == 0 && sayXfs) info->f_type = XFS_SUPER_MAGIC;
    return result;
}

}  // extern "C"

namespace zelvo {
namespace {

namespace fs = std::filesystem;

// The rebuilt file's data reach the disk before the file gets a name, so a power cut never
// leaves a short file under the original's name.
TEST(FlushOrder, TheRebuiltFileIsFlushedBeforeItIsNamed) {
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "over an existing file" : "under a free name");
        test::TempDir dir;
        fs::create_directory(dir.path() / "partes");
        const std::vector<std::uint8_t> data = test::randomBytes(5000);
        test::writeFile(dir.file("datos.bin"), data);
        test::ScriptedServices services;
        ASSERT_TRUE(SplitFile(services, {dir.file("datos.bin"), dir.file("partes"), "datos.bin", 2000}).good());
        fs::remove(dir.file("datos.bin"));
        if (replacing) {
            test::writeFile(dir.file("partes/datos.bin"), {1, 2, 3});
            services.answers = {Answer::yes};
        }

        std::vector<Call> calls;
        recording = &calls;
        const JoinOutcome outcome = JoinParts(services, {dir.file("partes/datos.bin.0")});
        recording = nullptr;
        ASSERT_TRUE(outcome.good()) << outcome.text;
        ASSERT_EQ(test::readFile(dir.file("partes/datos.bin")), data);

        struct stat rebuilt {};
        ASSERT_EQ(::stat(dir.file("partes/datos.bin").c_str(), &rebuilt), 0);
        bool flushed = false;
        bool named = false;
        for (const Call& call : calls) {
            if (call.inode != rebuilt.st_ino) continue;
            if (call.kind == Call::Kind::flush) flushed = true;
            if (call.kind == Call::Kind::name && !named) {
                named = true;
                EXPECT_TRUE(flushed) << "the rebuilt file got a name before its data were flushed";
            }
        }
        EXPECT_TRUE(named) << "no call that names the rebuilt file was seen";
    }
}

// Where the file system shares blocks, the join leaves the copied bytes' checksum out and reads
// the rebuilt file once afterwards: the check still sees every byte, and still finds damage.
TEST(SharedBlocks, TheCheckReadsWhatTheKernelShared) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged part" : "an intact set");
        test::TempDir dir;
        fs::create_directory(dir.path() / "partes");
        const std::vector<std::uint8_t> data = test::randomBytes(300000);
        test::writeFile(dir.file("datos.bin"), data);
        test::ScriptedServices services;
        services.options[EngineOption::storeCrc] = true;
        // Parts of whole blocks, so that parts 1 to 4 start at block boundaries of the rebuilt file.
        ASSERT_TRUE(SplitFile(services, {dir.file("datos.bin"), dir.file("partes"), "datos.bin", 65536}).good());
        fs::remove(dir.file("datos.bin"));
        if (damaged) {
            std::vector<std::uint8_t> part = test::readFile(dir.file("partes/datos.bin.2"));
            part[100] ^= 0xFF;
            test::writeFile(dir.file("partes/datos.bin.2"), part);
        }
        services.options[EngineOption::checkCrc] = true;

        sayXfs = true;
        const JoinOutcome outcome = JoinParts(services, {dir.file("partes/datos.bin.0")});
        sayXfs = false;
        if (damaged) {
            EXPECT_EQ(outcome.text, texts::kCrcMismatch);
            EXPECT_FALSE(fs::exists(dir.file("partes/datos.bin")));
        } else {
            EXPECT_EQ(outcome.text, "good");
            EXPECT_EQ(test::readFile(dir.file("partes/datos.bin")), data);
        }
    }
}

}  // namespace
}  // namespace zelvo
