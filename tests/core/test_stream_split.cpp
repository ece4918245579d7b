// The split of a stream against the split of a file holding the same bytes: the same set, byte
// for byte, or the same refusal; and nothing of the run left whenever it does not end well.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/part_format.h"
#include "engine/shared_values.h"
#include "engine/split.h"
#include "engine/stream_split.h"
#include "support/PipeFeeder.h"
#include "support/ScriptedServices.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kName = "copia.tar";
const std::string kTooSmall = "Ese archivo es mas pequeño que el tamaño del corte";
const std::string kTooMany =
    "Si usamos ese tamaño saldran 1,000 o mas partes....\r\n\r\nSolo puedo cortar hasta 999 segmentos.";
const std::string kCancelled = "Operación cancelada por el usuario....";

// Every entry of a folder, hidden ones included, with its bytes.
std::map<std::string, Bytes> contents(const std::string& folder) {
    // Keyed by name, so two folders compare equal only with the same names holding the same bytes:
    // a leftover, missing or altered part makes the maps differ, whatever order the listing gives.
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = test::readFile(entry.path().string());
    return files;
}

// Each test gets a fresh temporary folder with by-file and by-stream subfolders and one set of
// scripted services, which both the stream split and the file split are given, so an option set on
// services holds for both.
class StreamSplitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // cancelRequested outlives each test, so it is cleared here; a cancel left over from an
        // earlier test would otherwise end this test's split.
        cancelRequested = false;
        byFile = dir.folder("by-file");
        byStream = dir.folder("by-stream");
    }

    // Splits what the pipe carries into byStream.
    StreamSplitOutcome splitStream(int input, std::int64_t partSize, const std::string& folder) {
        // The stream is given kName both as its name and in the fifth place, so its parts carry
        // the names the file split gives.
        return SplitStream(services, {input, "la entrada estándar", kName, folder, kName, partSize});
    }
    StreamSplitOutcome splitBytes(const Bytes& bytes, std::int64_t partSize) {
        // The feeder is a local, so the pipe it fills stays open until SplitStream has returned.
        test::PipeFeeder feeder(bytes);
        return splitStream(feeder.readEnd(), partSize, byStream);
    }
    // Splits a file named kName holding bytes into byFile.
    SplitOutcome splitFile(const Bytes& bytes, std::int64_t partSize) {
        // The source sits in its own folder, outside both output folders, so it never shows up in
        // contents().
        const std::string source = dir.folder("source") + "/" + kName;
        test::writeFile(source, bytes);
        return SplitFile(services, {source, byFile, kName, partSize});
    }

    test::TempDir dir;
    test::ScriptedServices services;
    std::string byFile;
    std::string byStream;
};

TEST_F(StreamSplitTest, WritesTheSetAFileOfTheSameBytesGives) {
    // Lengths are chosen at and around part boundaries, each run with and without CRC.
    constexpr std::int64_t kPart = 100000;
    struct Case {
        std::size_t length;
        const char* what;
    };
    const std::vector<Case> cases{
        {0, "empty"},
        {1, "one byte"},
        {kPart, "exactly one part"},
        {kPart + 1, "one part and a byte"},
        {3 * kPart, "exactly three parts"},
        {3 * kPart + 1, "three parts and a byte"},
        {2 * kPart + 524288 % kPart + 7, "more than a read in the last part"},
    };
    for (bool withCrc : {false, true}) {
        for (const Case& c : cases) {
            const std::string label = std::string(c.what) + (withCrc ? ", CRC" : ", no CRC");
            // services is shared, so the CRC option holds for both the file split and the stream
            // split below.
            services.options[EngineOption::storeCrc] = withCrc;
            // One byte vector feeds both splits, so any difference in output comes from the split,
            // not from the input.
            const Bytes bytes = test::randomBytes(c.length, static_cast<std::uint32_t>(c.length + 1));
            const SplitOutcome fromFile = splitFile(bytes, kPart);
            const StreamSplitOutcome fromStream = splitBytes(bytes, kPart);
            EXPECT_EQ(fromStream.text, fromFile.text) << label;
            EXPECT_EQ(fromStream.kind, fromFile.kind) << label;
            EXPECT_EQ(fromStream.partCount, fromFile.partCount) << label;
            // The stream must report reading every byte it was given, zero for the empty case
            // included.
            EXPECT_EQ(fromStream.bytesRead, std::int64_t(c.length)) << label;
            EXPECT_EQ(contents(byStream), contents(byFile)) << label;
            // Both folders are emptied between cases so parts from one length cannot linger into
            // the next comparison.
            fs::remove_all(byFile), fs::remove_all(byStream);
            fs::create_directory(byFile), fs::create_directory(byStream);
        }
    }
}

TEST_F(StreamSplitTest, PartsAreAsPrivateAsTheInput) {
    // 2500 bytes in parts of 1000 give parts 0, 1 and 2, which the loop checks.
    const Bytes bytes = test::randomBytes(2500);
    ASSERT_TRUE(splitBytes(bytes, 1000).good());
    for (int k = 0; k < 3; ++k) {
        struct stat info {};
        ASSERT_EQ(::stat(PartPath(byStream + "/" + kName, k).c_str(), &info), 0);
        // A pipe is readable by its owner only.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << k;
    }
}

// 1000 whole parts cannot be a set whatever follows: refused as a file of that length is, and the
// parts already written go.
TEST_F(StreamSplitTest, TooManyPartsLeaveNothing) {
    constexpr std::int64_t kPart = 100;
    // The stream ends right there, or goes on.
    for (std::size_t length : {std::size_t(1000 * kPart), std::size_t(3000 * kPart)}) {
        const Bytes bytes = test::randomBytes(length);
        const StreamSplitOutcome outcome = splitBytes(bytes, kPart);
        EXPECT_EQ(outcome.text, kTooMany) << length;
        EXPECT_EQ(outcome.kind, OutcomeKind::refused) << length;
        // In both lengths the stream stops reading at 1000 full parts (100000 bytes), so the
        // longer stream is never read to its end.
        EXPECT_EQ(outcome.bytesRead, 1000 * kPart) << length;
        EXPECT_TRUE(fs::is_empty(byStream)) << length;
    }
    // A file of exactly 1000 parts is refused with the same text, which the stream refusal must
    // match.
    EXPECT_EQ(splitFile(test::randomBytes(1000 * kPart), kPart).text, kTooMany);
}

TEST_F(StreamSplitTest, AnOlderSetStaysUntilTheStreamOutgrowsAPart) {
    const Bytes older = test::randomBytes(5000, 9);
    // The lambda writes the older source into the temporary folder and yields its path; this split
    // writes a 5-part set into byStream itself.
    ASSERT_TRUE(SplitFile(services, {[&] {
                              const std::string source = dir.file(kName);
                              test::writeFile(source, older);
                              return source;
                          }(), byStream, kName, 1000})
                    .good());
    const auto before = contents(byStream);
    // A stream of exactly one part's length is refused as too small, and the older 5-part set must
    // be left as it was.
    EXPECT_EQ(splitBytes(test::randomBytes(1000), 1000).text, kTooSmall);
    EXPECT_EQ(contents(byStream), before);

    const Bytes newer = test::randomBytes(2500, 4);
    ASSERT_TRUE(splitBytes(newer, 1000).good());
    ASSERT_TRUE(splitFile(newer, 1000).good());
    // byFile holds only the 3 parts of the newer bytes, so equality shows the older parts 3 and 4
    // were removed from byStream.
    EXPECT_EQ(contents(byStream), contents(byFile));
}

TEST_F(StreamSplitTest, AFileInTheWayStopsTheSplitAndStays) {
    const Bytes unrelated = test::randomBytes(10, 2);
    // Part 2's name is already taken by an unrelated file before the split begins.
    test::writeFile(byStream + "/" + kName + ".2", unrelated);
    const StreamSplitOutcome outcome = splitBytes(test::randomBytes(5000), 1000);
    EXPECT_EQ(outcome.kind, OutcomeKind::failed);
    EXPECT_EQ(outcome.text,
              "No se puede crear el archivo [" + byStream + "/" + kName + ".2]: El archivo ya existe");
    // Only the unrelated file remains: parts 0 and 1, already written, are gone and the foreign
    // file is untouched.
    EXPECT_EQ(contents(byStream), (std::map<std::string, Bytes>{{kName + ".2", unrelated}}));
}

TEST_F(StreamSplitTest, CancelMidStreamLeavesNothing) {
    // onEvents receives a running count of calls; the cancel is raised on the fifth, well before a
    // 4 MiB stream in parts of 100000 can end.
    services.onEvents = [](int calls) {
        if (calls == 5) cancelRequested = true;
    };
    const StreamSplitOutcome outcome = splitBytes(test::randomBytes(4 * 1024 * 1024), 100000);
    EXPECT_EQ(outcome.text, kCancelled);
    EXPECT_EQ(outcome.kind, OutcomeKind::cancelled);
    // The split is expected to clear the flag once it has acted on the cancel.
    EXPECT_FALSE(cancelRequested);
    EXPECT_TRUE(fs::is_empty(byStream));
}

// The handler only sets the flag; it is what the split must notice once its read is interrupted.
void setCancel(int) { cancelRequested = true; }

// A producer that stalls: the signal that asks to cancel must end the waiting read, not wait for
// bytes that may never come.
TEST_F(StreamSplitTest, ASignalEndsAWaitingRead) {
    // sa_flags stays zero, so SA_RESTART is not set and a read blocked on the pipe returns with
    // EINTR when the signal arrives.
    struct sigaction action {}, previous {};
    action.sa_handler = setCancel;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    // Taken before the feeder starts, since the lambda runs on another thread and must signal this
    // one, the thread doing the split.
    const pthread_t splitting = pthread_self();
    std::atomic<bool> release = false;
    const Bytes start = test::randomBytes(250000);
    // The feeder writes two and a half parts, waits, signals, then keeps the write end open until
    // release, so without the signal the read would wait forever.
    test::PipeFeeder feeder([&](int fd) {
        test::writeAll(fd, start.data(), start.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pthread_kill(splitting, SIGUSR1);
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    const StreamSplitOutcome outcome = splitStream(feeder.readEnd(), 100000, byStream);
    release = true;
    // The previous handler is restored so SIGUSR1 behaves as before for later tests.
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(outcome.text, kCancelled);
    EXPECT_TRUE(fs::is_empty(byStream));
}

TEST_F(StreamSplitTest, AFullDiskLeavesNothing) {
    // Mounting needs privileges; without them the test is skipped rather than failed. The 1 MiB
    // tmpfs is smaller than the 3 MiB stream.
    if (::mount("tmpfs", byStream.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Parts of 100000 fill the disk after several whole parts; parts of 2000000 fill it inside
    // part 0.
    for (std::int64_t partSize : {100000, 2000000}) {
        const StreamSplitOutcome outcome = splitBytes(test::randomBytes(3 * 1024 * 1024), partSize);
        EXPECT_EQ(outcome.kind, OutcomeKind::failed) << partSize;
        EXPECT_TRUE(outcome.text.starts_with("Disco lleno! No se pudo escribir el archivo [" + byStream + "/" + kName))
            << outcome.text;
        EXPECT_TRUE(fs::is_empty(byStream)) << partSize;
    }
    ::umount(byStream.c_str());
}

TEST_F(StreamSplitTest, RefusalsBeforeReadingTakeNoByte) {
    struct Case {
        std::int64_t partSize;
        std::string name;
        std::string text;
    };
    // A 260-character name, expected to be too long for part 0's header.
    const std::string longName(260, 'n');
    const std::vector<Case> cases{
        {0, kName, "Tamaño incorrecto"},
        {-3, kName, "Tamaño incorrecto"},
        {1000, "   ", "El nombre del archivo [] no cabe en la cabecera de la parte 0 (es demasiado largo o esta en "
                     "blanco).\r\nRenombre el archivo antes de cortarlo."},
        {1000, longName, "El nombre del archivo [" + longName + "] no cabe en la cabecera de la parte 0 (es "
                         "demasiado largo o esta en blanco).\r\nRenombre el archivo antes de cortarlo."},
    };
    for (const Case& c : cases) {
        const Bytes bytes = test::randomBytes(5000);
        test::PipeFeeder feeder(bytes);
        const StreamSplitOutcome outcome =
            SplitStream(services, {feeder.readEnd(), "la entrada estándar", c.name, byStream, "partes", c.partSize});
        EXPECT_EQ(outcome.text, c.text) << c.name;
        // Each refusal must come before any byte of the 5000 waiting in the pipe is read.
        EXPECT_EQ(outcome.bytesRead, 0) << c.name;
        EXPECT_TRUE(fs::is_empty(byStream)) << c.name;
    }
}

}  // namespace
}  // namespace zelvo
