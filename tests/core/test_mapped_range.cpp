#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <thread>
#include <unistd.h>

#include "engine/checksum_reader.h"
#include "engine/crc32.h"
#include "engine/file_io.h"
#include "engine/mapped_range.h"
#include "engine/part_copier.h"
#include "support/FileResultText.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string shortened(const std::string& path) { return "El archivo [" + path + "] se acorto durante la lectura"; }

void noteBusError(int) {}

// Another program shortening the source under a live mapping makes the next touch of a vanished
// page raise SIGBUS: the checksum reports it, and the program's own handler and signal mask are
// as they were.
TEST(MappedRange, TruncationUnderTheMappingIsReportedNotFatal) {
    test::TempDir dir;
    Bytes data = test::randomBytes(300000);
    test::writeFile(dir.file("in"), data);
    OpenFile in;
    ASSERT_EQ(test::text(in.openForReading(dir.file("in"))), "");

    struct sigaction own {}, before {}, after {};
    own.sa_handler = noteBusError;
    sigemptyset(&own.sa_mask);
    ASSERT_EQ(::sigaction(SIGBUS, &own, &before), 0);

    MappedRange range(in, 100, 299900);
    std::uint32_t crc = 0;
    const unsigned char* bytes = nullptr;
    ASSERT_EQ(range.checksum(100, 1000, crc, bytes), MappedRange::Outcome::done);
    EXPECT_EQ(crc, crc32Update(0, data.data() + 100, 1000));
    EXPECT_EQ(Bytes(bytes, bytes + 1000), Bytes(data.begin() + 100, data.begin() + 1100));
    EXPECT_TRUE(range.fileStillHoldsRange());

    ASSERT_EQ(::truncate(dir.file("in").c_str(), 5000), 0);
    std::uint32_t kept = crc;
    EXPECT_EQ(range.checksum(1100, 200000, crc, bytes), MappedRange::Outcome::shortened);
    EXPECT_EQ(crc, kept);
    EXPECT_FALSE(range.fileStillHoldsRange());

    ASSERT_EQ(::sigaction(SIGBUS, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, &noteBusError);
    sigset_t blocked;
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, nullptr, &blocked), 0);
    EXPECT_EQ(sigismember(&blocked, SIGBUS), 0);
}

TEST(MappedRange, APipeIsRefusedAndLeftToTheReader) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    OpenFile in;
    FileResult openError = in.openForReading("/proc/self/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    ::close(ends[1]);
    ASSERT_EQ(test::text(openError), "");
    MappedRange range(in, ::lseek(in.fd(), 0, SEEK_CUR), 4096);
    std::uint32_t crc = 7;
    const unsigned char* bytes = nullptr;
    EXPECT_EQ(range.checksum(0, 4096, crc, bytes), MappedRange::Outcome::refused);
    EXPECT_EQ(crc, 7u);
    EXPECT_TRUE(range.refused());
    EXPECT_FALSE(range.used());
}

// A source shortened while a part is copied fails the copy with the shortened text, never with a
// crash or a success over zeros: truncated to nothing (the mapped pages vanish), or to a few bytes
// short of the part's end (the last page stays mapped and reads as zeros there).
TEST(PartCopier, SourceShortenedDuringTheCopyFails) {
    test::TempDir dir;
    const std::int64_t offset = 1234, length = 1447034;
    struct Case { std::int64_t newLength; int afterChunk; };
    struct Way { bool kernelCopy; std::optional<PartCopier::Way> forced; };
    for (Way way : {Way{true, std::nullopt}, Way{false, std::nullopt}, Way{true, PartCopier::Way::kernel}}) {
        for (Case c : {Case{0, 1}, Case{offset + length - 10, 1}, Case{offset + length - 10, 4}}) {
            test::writeFile(dir.file("in"), test::randomBytes(std::size_t(offset + length)));
            OpenFile in, out;
            ASSERT_EQ(test::text(in.openForReading(dir.file("in"))), "");
            ASSERT_EQ(::lseek(in.fd(), offset, SEEK_SET), offset);
            ASSERT_EQ(test::text(test::openForWriting(out, dir.file("out"))), "");
            PartCopier copier(true, way.kernelCopy);
            if (way.forced) copier.useWay(*way.forced);
            int chunks = 0;
            auto result = copier.copy(in, out, length, [&](std::int64_t) {
                if (++chunks == c.afterChunk) {
                    EXPECT_EQ(::truncate(dir.file("in").c_str(), c.newLength), 0);
                }
                return true;
            });
            std::string label = std::to_string(way.kernelCopy) + (way.forced ? " kernel " : " ") + std::to_string(c.newLength);
            EXPECT_EQ(result.outcome, PartCopier::Outcome::failed) << label;
            EXPECT_EQ(test::text(result.error), shortened(dir.file("in"))) << label;
            EXPECT_EQ(test::text(out.close()), "");
        }
    }
}

// Writes data into a pipe's write end from another thread, then closes it.
std::thread feedPipe(int writeEnd, const Bytes& data) {
    return std::thread([writeEnd, &data] {
        for (std::size_t done = 0; done < data.size();) {
            ssize_t put = ::write(writeEnd, data.data() + done, data.size() - done);
            if (put <= 0) break;
            done += std::size_t(put);
        }
        ::close(writeEnd);
    });
}

// From a pipe the copier cannot map: it reads through its buffer and checksums the same bytes.
TEST(PartCopier, CopiesFromAPipeThroughTheBuffer) {
    test::TempDir dir;
    Bytes data = test::randomBytes(1447034, 3);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    OpenFile in, out;
    FileResult openError = in.openForReading("/proc/self/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    if (!openError) openError = test::openForWriting(out, dir.file("out"));
    if (openError) ::close(ends[1]);
    ASSERT_EQ(test::text(openError), "");
    std::thread writer = feedPipe(ends[1], data);
    PartCopier copier(true, true);
    auto result = copier.copy(in, out, std::int64_t(data.size()), [](std::int64_t) { return true; });
    writer.join();
    EXPECT_EQ(result.outcome, PartCopier::Outcome::copied) << test::text(result.error);
    EXPECT_EQ(test::text(out.close()), "");
    EXPECT_EQ(test::readFile(dir.file("out")), data);
    EXPECT_EQ(copier.crc(), crc32Update(0, data.data(), data.size()));
}

// A read-only checksum pass from any offset, in pieces of any size: each piece is as long as
// asked until the end, the CRC is that of the bytes from the offset, and past the end it is empty.
TEST(ChecksumReader, ChecksumsFromTheOffsetToTheEndInPieces) {
    test::TempDir dir;
    Bytes data = test::randomBytes(2 * 4194304 + 5, 11);
    test::writeFile(dir.file("in"), data);
    for (std::int64_t offset : {std::int64_t(0), std::int64_t(777), std::int64_t(4194304), std::int64_t(data.size()),
                                std::int64_t(data.size() + 10)}) {
        for (std::size_t piece : {std::size_t(1000), std::size_t(524288), std::size_t(4194304), std::size_t(5000000)}) {
            ChecksumReader reader;
            ASSERT_EQ(test::text(reader.open(dir.file("in"), offset)), "");
            std::uint32_t crc = 0;
            std::size_t total = 0;
            std::size_t got = 0;
            const std::size_t expected = offset < std::int64_t(data.size()) ? data.size() - std::size_t(offset) : 0;
            std::string label = std::to_string(offset) + " " + std::to_string(piece);
            do {
                ASSERT_EQ(test::text(reader.next(piece, crc, got)), "") << label;
                EXPECT_EQ(got, std::min(piece, expected - total)) << label;
                total += got;
            } while (got > 0);
            EXPECT_EQ(total, expected) << label;
            EXPECT_EQ(crc, crc32Update(0, data.data() + (data.size() - expected), expected)) << label;
            EXPECT_EQ(test::text(reader.close()), "") << label;
        }
    }
}

TEST(ChecksumReader, WholeFilesAndTheirFailures) {
    test::TempDir dir;
    Bytes data = test::randomBytes(5000000, 12);
    test::writeFile(dir.file("in"), data);
    std::uint32_t crc = 0;
    // The file a join is writing, still without a name.
    OpenFile written;
    ASSERT_EQ(test::text(written.createTemporaryFor(dir.file("rebuilt"), 0600)), "");
    ASSERT_EQ(test::text(writeFully(written, data.data(), data.size())), "");
    EXPECT_EQ(test::text(ChecksumFile(written, crc)), "");
    EXPECT_EQ(crc, crc32Update(0, data.data(), data.size()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("rebuilt")));

    // Shortened to a few bytes short of the end while the pass is half done: the last page is
    // still mapped and reads as zeros, and the close says what happened.
    ChecksumReader reader;
    ASSERT_EQ(test::text(reader.open(dir.file("in"), 0)), "");
    std::size_t got = 0;
    ASSERT_EQ(test::text(reader.next(4194304, crc, got)), "");
    ASSERT_EQ(::truncate(dir.file("in").c_str(), std::int64_t(data.size()) - 10), 0);
    ASSERT_EQ(test::text(reader.next(4194304, crc, got)), "");
    EXPECT_EQ(test::text(reader.close()), shortened(dir.file("in")));
}

// From a pipe the reader cannot map: it reads through a buffer to the end of the data.
TEST(ChecksumReader, ReadsAPipeThroughItsBuffer) {
    Bytes data = test::randomBytes(1447034, 13);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ChecksumReader reader;
    FileResult openError = reader.open("/proc/self/fd/" + std::to_string(ends[0]), 0);
    ::close(ends[0]);
    if (openError) ::close(ends[1]);
    ASSERT_EQ(test::text(openError), "");
    std::thread writer = feedPipe(ends[1], data);
    std::uint32_t crc = 0;
    std::size_t total = 0;
    std::size_t got = 0;
    do {
        ASSERT_EQ(test::text(reader.next(524288, crc, got)), "");
        total += got;
    } while (got > 0);
    writer.join();
    EXPECT_EQ(total, data.size());
    EXPECT_EQ(crc, crc32Update(0, data.data(), data.size()));
    EXPECT_EQ(test::text(reader.close()), "");
}

}  // namespace
}  // namespace zelvo
