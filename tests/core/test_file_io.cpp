/*
 * Tests the failure texts of the file helpers, and PartCopier. PartCopier copies a given length
 * from the source's current offset by kernel copy, mapped source or buffer, and reports each chunk
 * to a callback that can stop it. It can also take a CRC-32 of the bytes it copies. The reported
 * chunks must follow ChunkLength and the checksum must match crc32Update. PercentageDone turns
 * bytes done into a display value from 0 to 100.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

#include "engine/chunk_ladder.h"
#include "engine/crc32.h"
#include "engine/file_io.h"
#include "engine/chunk_step.h"
#include "engine/part_copier.h"
#include "support/FileResultText.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FileIo, FailuresBecomeTexts) {
    test::TempDir dir;
    OpenFile file;
    EXPECT_EQ(test::text(file.openForReading(dir.file("absent"))), "No se puede abrir el archivo [" + dir.file("absent") + "]: No existe el archivo o el directorio");
    EXPECT_EQ(test::text(file.close()), "");

    test::writeFile(dir.file("three"), {1, 2, 3});
    ASSERT_EQ(test::text(file.openForReading(dir.file("three"))), "");
    unsigned char buffer[8];
    // Asking for 4 bytes from a 3-byte file is reported as the file getting shorter while it was
    // read.
    EXPECT_EQ(test::text(readFully(file, buffer, 4)), "El archivo [" + dir.file("three") + "] se acorto durante la lectura");
    EXPECT_EQ(test::text(file.close()), "");

    // Opening a folder for reading succeeds, and the failure shows only at the read.
    ASSERT_EQ(test::text(file.openForReading(dir.path().string())), "");
    EXPECT_EQ(test::text(readFully(file, buffer, 1)), "No se puede leer el archivo [" + dir.path().string() + "]: Es un directorio");

    EXPECT_EQ(RegularFileLength(dir.file("three")), 3);
    EXPECT_EQ(RegularFileLength(dir.file("absent")), std::nullopt);
    // Only regular files give a length, so a folder gives no value, just like a missing file.
    EXPECT_EQ(RegularFileLength(dir.path().string()), std::nullopt);
}

TEST(FileIo, FullDeviceIsDiskFull) {
    OpenFile device;
    // /dev/full rejects every write with ENOSPC, which both write helpers must report with the
    // full-disk text.
    if (test::openForWriting(device, "/dev/full")) GTEST_SKIP() << "no /dev/full";
    Bytes data(1000, 7);
    const std::string full = "Disco lleno! No se pudo escribir el archivo [/dev/full]: No queda espacio en el dispositivo";
    EXPECT_EQ(test::text(writeFully(device, data.data(), data.size())), full);
    EXPECT_EQ(test::text(writeFullyAt(device, data.data(), 4, 5)), full);
}

// The ways a copier can be made to copy: as it chooses with the kernel's help, through the
// buffer only, or made to take one way.
struct CopierWay {
    const char* name;
    bool kernelCopy;
    std::optional<PartCopier::Way> forced;
};
// kernelCopy goes to the copier's second constructor argument, and a forced way is applied through
// useWay before copying.
const CopierWay kCopierWays[] = {{"chosen", true, std::nullopt},
                                 {"buffer", false, std::nullopt},
                                 {"mapping", true, PartCopier::Way::mapping},
                                 {"kernel", true, PartCopier::Way::kernel}};

// Copies through the copier in each of its ways (kernel copy with or without a checksum pass,
// mapped source with checksum, buffer) from an offset that is not page-aligned, with the chunks
// reported and the source's offset left right after the part, where the next part of a split
// starts.
TEST(PartCopier, CopiesExactlyAndChecksumsAlongTheWay) {
    test::TempDir dir;
    const std::int64_t offset = 777;
    // The lengths cover empty, one byte, one below and exactly 65536, and multiples of 524288 plus
    // a tail.
    for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(31), std::size_t(65535),
                               std::size_t(65536), std::size_t(1447034), std::size_t(2 * 524288 + 7),
                               std::size_t(9 * 524288 + 5)}) {
        Bytes data = test::randomBytes(length, std::uint32_t(length));
        // The part is preceded by 777 other random bytes, so a copy that started at offset 0 would
        // fail the comparison.
        Bytes file = test::randomBytes(std::size_t(offset), 99);
        file.insert(file.end(), data.begin(), data.end());
        test::writeFile(dir.file("in"), file);
        for (bool withCrc : {true, false}) {
            for (const CopierWay& copierWay : kCopierWays) {
                OpenFile in, out;
                ASSERT_EQ(test::text(in.openForReading(dir.file("in"))), "");
                ASSERT_EQ(::lseek(in.fd(), offset, SEEK_SET), offset);
                ASSERT_EQ(test::text(test::openForWriting(out, dir.file("out"))), "");
                PartCopier copier(withCrc, copierWay.kernelCopy);
                if (copierWay.forced) copier.useWay(*copierWay.forced);
                std::vector<std::int64_t> chunks;
                auto result = copier.copy(in, out, std::int64_t(length), [&](std::int64_t c) {
                    chunks.push_back(c);
                    return true;
                });
                std::string way = std::to_string(length) + (withCrc ? " crc " : " ") + copierWay.name;
                EXPECT_EQ(result.outcome, PartCopier::Outcome::copied) << way << " " << test::text(result.error);
                EXPECT_EQ(::lseek(in.fd(), 0, SEEK_CUR), offset + std::int64_t(length)) << way;
                EXPECT_EQ(test::text(out.close()), "");
                EXPECT_EQ(test::readFile(dir.file("out")), data) << way;
                std::vector<std::int64_t> ladder;
                // The expected chunks are ChunkLength of the bytes still to go, repeated until
                // none are left, so a length of 0 expects no chunk.
                for (std::int64_t toGo = std::int64_t(length); toGo > 0; toGo -= ladder.back())
                    ladder.push_back(ChunkLength(toGo));
                EXPECT_EQ(chunks, ladder) << way;
                // Without a CRC the copier's checksum stays 0. With one it equals crc32Update from
                // 0 over the part.
                EXPECT_EQ(copier.crc(), withCrc ? crc32Update(0, data.data(), data.size()) : 0u) << way;
                EXPECT_TRUE(copier.crcCoversAll()) << way;
            }
        }
    }
}

// Where the copy cannot share blocks (this folder's file system, or offsets off a block
// boundary) the copier keeps the fused copy and checksum, and a copier told to leave shared
// blocks out still checksums everything it copies.
TEST(PartCopier, WithoutSharedBlocksTheChecksumIsTakenWhileCopying) {
    test::TempDir dir;
    Bytes data = test::randomBytes(3 * 524288 + 100, 5);
    test::writeFile(dir.file("in"), data);
    OpenFile in, out;
    ASSERT_EQ(test::text(in.openForReading(dir.file("in"))), "");
    ASSERT_EQ(test::text(test::openForWriting(out, dir.file("out"))), "");
    ASSERT_EQ(::lseek(in.fd(), 1, SEEK_SET), 1);
    PartCopier copier(true, true, PartCopier::SharedBytes::leftOut);
    auto result = copier.copy(in, out, std::int64_t(data.size() - 1), [](std::int64_t) { return true; });
    EXPECT_EQ(result.outcome, PartCopier::Outcome::copied) << test::text(result.error);
    // Starting at offset 1 puts the copy off a block boundary, and this copier is expected to
    // settle on the mapping way.
    EXPECT_EQ(copier.lastWay(), PartCopier::Way::mapping);
    EXPECT_TRUE(copier.crcCoversAll());
    EXPECT_EQ(copier.crc(), crc32Update(0, data.data() + 1, data.size() - 1));
    EXPECT_EQ(test::text(out.close()), "");
}

TEST(PartCopier, StopsRightAfterTheChunkThatAskedForIt) {
    test::TempDir dir;
    Bytes data = test::randomBytes(70000);
    test::writeFile(dir.file("in"), data);
    // 65536, then the tail of 4464 bytes: 1024 x4, 256, 64, 32 and 16 singles (24 chunks).
    for (const CopierWay& copierWay : kCopierWays) {
        for (int stopAfter : {1, 2, 6, 10, 24}) {
            OpenFile in, out;
            ASSERT_EQ(test::text(in.openForReading(dir.file("in"))), "");
            ASSERT_EQ(test::text(test::openForWriting(out, dir.file("out"))), "");
            PartCopier copier(true, copierWay.kernelCopy);
            if (copierWay.forced) copier.useWay(*copierWay.forced);
            int calls = 0;
            std::int64_t reported = 0;
            auto result = copier.copy(in, out, 70000, [&](std::int64_t c) {
                reported += c;
                // The callback returns false on call number stopAfter, so the copy stops after
                // exactly that many chunks. A value of 24 stops on the last chunk and still counts
                // as stopped.
                return ++calls < stopAfter;
            });
            EXPECT_EQ(result.outcome, PartCopier::Outcome::stopped);
            EXPECT_EQ(test::text(out.close()), "");
            // The output must hold exactly the bytes reported before the stop, and nothing from a
            // later chunk.
            EXPECT_EQ(test::readFile(dir.file("out")), Bytes(data.begin(), data.begin() + reported))
                << stopAfter << " " << copierWay.name;
        }
    }
}

TEST(PartCopier, KernelCopyFallsBackAndReportsAFullDisk) {
    test::TempDir dir;
    test::writeFile(dir.file("in"), test::randomBytes(600000));
    OpenFile in, full;
    ASSERT_EQ(test::text(in.openForReading(dir.file("in"))), "");
    if (test::openForWriting(full, "/dev/full")) GTEST_SKIP() << "no /dev/full";
    // This copier has no CRC and allows kernel copy. Whatever way it tries, the full device must
    // end in failed, with the disk-full text.
    PartCopier copier(false, true);
    auto result = copier.copy(in, full, 600000, [](std::int64_t) { return true; });
    EXPECT_EQ(result.outcome, PartCopier::Outcome::failed);
    EXPECT_EQ(test::text(result.error), "Disco lleno! No se pudo escribir el archivo [/dev/full]: No queda espacio en el dispositivo");
}

TEST(PartCopier, PercentageStaysWithinTheDisplay) {
    struct Case { std::int64_t done, total; std::int16_t percentage; };
    // A total of 0 and a done beyond the total both give 100. 999 of 1000 gives 99, and 1447034 of
    // 2147483647 is under 1% and gives 0.
    for (Case c : {Case{0, 10, 0}, Case{5, 10, 50}, Case{999, 1000, 99}, Case{1000, 1000, 100},
                   Case{3, 0, 100}, Case{2147483647, 1, 100}, Case{1447034, 2147483647, 0}})
        EXPECT_EQ(PercentageDone(c.done, c.total), c.percentage) << c.done << "/" << c.total;
}

}  // namespace
}  // namespace zelvo
