// Splitting and joining on XFS, whose copy_file_range shares blocks between the source, the
// parts and the rebuilt file: the same bytes come back, and a part changed after the split is
// still caught by the CRC check. Needs root, a free loop device and mkfs.xfs (Debian package
// xfsprogs); each test says it skipped otherwise.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cli/CliRun.h"
#include "engine/block_sharing.h"
#include "engine/file_io.h"
#include "support/FileResultText.h"
#include "support/TempDir.h"

namespace zelvo::test {
namespace {

const std::string kJoined = "Trabajo terminado.\nSe ha recreado el archivo original.\n";
const std::string kCrcMismatch =
    "El CRC del archivo origen con el creado, NO coinciden!\n\nAlguna de las partes debe estar dañada o faltan partes..\n";
constexpr std::size_t kMiB = 1 << 20;

// A sparse image in a temporary folder, made XFS and mounted through a loop device for the life
// of the object.
class XfsVolume {
public:
    // Empty when mounted, else why not.
    std::string mount() {
        if (::geteuid() != 0) return "mounting a loop device needs root";
        if (std::system("command -v mkfs.xfs >/dev/null 2>&1") != 0) return "no mkfs.xfs (Debian package xfsprogs)";
        std::filesystem::create_directory(mountPoint());
        // The smallest XFS that mkfs.xfs still makes; the image is sparse.
        {
            OpenFile file;
            if (openForWriting(file, image()) || ::ftruncate(file.fd(), 512 * kMiB) != 0)
                return "cannot make the image";
        }
        if (shell("mkfs.xfs -q -f '" + image() + "'") != 0) return "mkfs.xfs failed on " + image();
        if (shell("mount -o loop '" + image() + "' '" + mountPoint() + "'") != 0)
            return "this machine does not allow mounting a loop device";
        mounted_ = true;
        return "";
    }

    ~XfsVolume() {
        if (mounted_) shell("umount '" + mountPoint() + "'");
    }

    // A path on the mounted file system.
    std::string file(const std::string& name) const { return mountPoint() + "/" + name; }
    std::string mountPoint() const { return dir_.file("mnt"); }

private:
    static int shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
    std::string image() const { return dir_.file("xfs.img"); }

    TempDir dir_;
    bool mounted_ = false;
};

// Whether any extent of the file at path shares its blocks with another file.
bool sharesBlocks(const std::string& path) {
    constexpr unsigned kExtents = 64;
    alignas(fiemap) unsigned char request[sizeof(fiemap) + kExtents * sizeof(fiemap_extent)] = {};
    auto* map = reinterpret_cast<fiemap*>(request);
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtents;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool asked = fd >= 0 && ::ioctl(fd, FS_IOC_FIEMAP, map) == 0;
    if (fd >= 0) ::close(fd);
    for (unsigned i = 0; asked && i < map->fm_mapped_extents; ++i)
        if (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED) return true;
    return false;
}

class OnXfs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot = volume.mount();
        if (!whyNot.empty()) GTEST_SKIP() << "skipped: " << whyNot;
        std::filesystem::create_directory(volume.file("rebuilt"));
    }

    CliResult run(const std::vector<std::string>& arguments) {
        return runCli(arguments, logs.path().string(), volume.mountPoint());
    }

    // A source of 5 MiB and a bit, split into 1 MiB parts (7 of them with part 0's header).
    std::vector<std::uint8_t> splitSource(bool withCrc) {
        std::vector<std::uint8_t> data = randomBytes(5 * kMiB + 12345, 21);
        writeFile(volume.file("datos.bin"), data);
        std::vector<std::string> arguments = {"split", "datos.bin", "-s", "1M", withCrc ? "--crc" : "--no-crc"};
        const CliResult split = run(arguments);
        EXPECT_EQ(split.exitCode, 0) << split.err;
        EXPECT_EQ(split.out, "Archivo cortado en 6 Partes.\n");
        return data;
    }

    XfsVolume volume;
    TempDir logs;
};

// With and without a CRC, the parts after part 0 share the source's blocks, the rebuilt file
// shares theirs, and the bytes come back whole.
TEST_F(OnXfs, SplitAndJoinShareBlocksAndRebuildTheFile) {
    for (bool withCrc : {false, true}) {
        const std::vector<std::uint8_t> data = splitSource(withCrc);
        EXPECT_TRUE(sharesBlocks(volume.file("datos.bin.1"))) << withCrc;
        std::filesystem::remove(volume.file("rebuilt/datos.bin"));
        std::vector<std::string> arguments = {"join", "datos.bin.0", "-d", "rebuilt",
                                              withCrc ? "--check-crc" : "--no-check-crc"};
        const CliResult join = run(arguments);
        EXPECT_EQ(join.exitCode, 0) << join.err;
        EXPECT_EQ(join.out, kJoined);
        EXPECT_EQ(join.err, "");
        EXPECT_EQ(readFile(volume.file("rebuilt/datos.bin")), data) << withCrc;
        EXPECT_TRUE(sharesBlocks(volume.file("rebuilt/datos.bin"))) << withCrc;
        const CliResult verify = run({"verify", "datos.bin.0"});
        EXPECT_EQ(verify.exitCode, 0) << verify.err;
        EXPECT_EQ(verify.out, "OK\n");
    }
}

// One byte changed in a part whose blocks the split shared with the source: the join's check and
// verify both read the bytes and find the CRC wrong; the join without the check goes on.
TEST_F(OnXfs, APartChangedAfterTheSplitFailsTheCrcCheck) {
    splitSource(true);
    ASSERT_TRUE(sharesBlocks(volume.file("datos.bin.3")));
    {
        const unsigned char changed = 0x5A;
        std::vector<std::uint8_t> before = readFile(volume.file("datos.bin.3"));
        const unsigned char byte = before[123456] == changed ? 0xA5 : changed;
        const int part = ::open(volume.file("datos.bin.3").c_str(), O_WRONLY);
        ASSERT_GE(part, 0);
        ASSERT_EQ(::pwrite(part, &byte, 1, 123456), 1);
        ASSERT_EQ(::close(part), 0);
    }
    const CliResult checked = run({"join", "datos.bin.0", "-d", "rebuilt", "--check-crc"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.err, cliError("datos.bin.0", kCrcMismatch));

    const CliResult verify = run({"verify", "datos.bin.0"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.err, cliError("datos.bin.0", kCrcMismatch));

    const CliResult unchecked = run({"join", "datos.bin.0", "-d", "rebuilt", "--no-check-crc"});
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
    EXPECT_EQ(unchecked.out, kJoined);
}

// The kernel shares blocks only within one XFS or btrfs file system and at block boundaries.
TEST_F(OnXfs, BlocksAreSharedOnlyAtBlockBoundariesOnOneFileSystem) {
    writeFile(volume.file("a"), randomBytes(3 * kMiB));
    TempDir elsewhere;
    writeFile(elsewhere.file("b"), {1});
    OpenFile a, b, out;
    ASSERT_EQ(text(a.openForReading(volume.file("a"))), "");
    ASSERT_EQ(text(b.openForReading(elsewhere.file("b"))), "");
    ASSERT_EQ(text(openForWriting(out, volume.file("out"))), "");
    EXPECT_TRUE(CopySharesBlocks(a, 0, out, 0));
    EXPECT_TRUE(CopySharesBlocks(a, 2 * kMiB, out, 1 * kMiB));
    EXPECT_FALSE(CopySharesBlocks(a, 300, out, 0));
    EXPECT_FALSE(CopySharesBlocks(a, 0, out, 300));
    EXPECT_FALSE(CopySharesBlocks(b, 0, out, 0));
}

}  // namespace
}  // namespace zelvo::test
