/*
 * Tests SplitFile end to end in a real temporary folder, with ScriptedServices recording option
 * reads, progress, event calls and messages. Each test writes a source and calls split(), which
 * keeps the whole SplitOutcome in `last` and returns its text. It then checks that text, the part
 * files out/informe.doc.0, .1, … and what the services recorded. joinedData rebuilds the data by
 * stripping part 0's header, so the content checks do not depend on any join code. The global
 * cancelRequested flag is shared with the engine and is reset in SetUp.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sys/mount.h>
#include <unistd.h>

#include "engine/split.h"
#include "engine/chunk_ladder.h"
#include "engine/crc32.h"
#include "engine/part_format.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "support/ForcedCrc.h"
#include "support/ScriptedServices.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Expected refusal texts; every test compares the whole returned string, so any change to these
// messages must be made here too.
const std::string kTooSmall = "Ese archivo es mas pequeño que el tamaño del corte";
const std::string kTooMany =
    "Si usamos ese tamaño saldran 1,000 o mas partes....\r\n\r\nSolo puedo cortar hasta 999 segmentos.";
const std::string kCancelled = "Operación cancelada por el usuario....";

class SplitFilesTest : public ::testing::Test {
protected:
    // Every set this fixture writes uses this base name, and part(k) builds its path as
    // out/informe.doc.k.
    static constexpr const char* kBaseName = "informe.doc";

    void SetUp() override {
        // A test that cancels may leave the shared flag set, so each test starts with it cleared.
        cancelRequested = false;
        fs::create_directory(dir.path() / "out");
        // out is kept as a string path because SplitFile and part() take strings.
        out = dir.file("out");
    }

    std::string split(const std::string& source, std::int64_t partSize, const std::string& dest) {
        // The whole outcome is stored so tests can check partCount, kind, timestamps,
        // crcNotRecordable and source after the call.
        last = SplitFile(services, {source, dest, kBaseName, partSize});
        return last.text;
    }
    std::string part(int k) const { return out + "/" + kBaseName + "." + std::to_string(k); }
    // Counts every entry in the folder (files, folders, links, pipes), not only regular files.
    int filesIn(const std::string& folder) const {
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    // Part 0's data after its header followed by the other parts, read independently of the join.
    Bytes joinedData(int parts) const {
        Bytes part0 = test::readFile(part(0));
        auto header = ParsePartHeader(std::string(part0.begin(), part0.end()));
        // EXPECT rather than ASSERT, so an unreadable header falls back to offset 0 and the later
        // content comparison fails instead of returning early.
        EXPECT_TRUE(header);
        Bytes data(part0.begin() + (header ? header->headerLength : 0), part0.end());
        for (int k = 1; k < parts; ++k) {
            Bytes next = test::readFile(part(k));
            data.insert(data.end(), next.begin(), next.end());
        }
        return data;
    }

    test::TempDir dir;
    test::ScriptedServices services;
    std::string out;
    SplitOutcome last;
};

// Part 0 is seeded with three bytes before each refusal, and the test demands that it be the only
// entry and unchanged. Every refusal must therefore come before an older set is cleared. A source
// equal to the part size (10 at 10) is refused just like a shorter one.
TEST_F(SplitFilesTest, RefusalsLeaveTheDestinationUntouched) {
    struct Case { std::size_t sourceLength; std::int32_t partSize; std::string result; };
    const std::vector<Case> cases{
        {10, 0, "Tamaño incorrecto"},
        {10, -5, "Tamaño incorrecto"},
        {0, 5, kTooSmall},
        {10, 10, kTooSmall},
        {10, 11, kTooSmall},
        {1000, 1, kTooMany},
        {1001, 1, kTooMany},
    };
    for (const Case& c : cases) {
        // The same source file is overwritten for each case, so earlier cases leave nothing behind
        // in the source.
        test::writeFile(dir.file("src"), test::randomBytes(c.sourceLength));
        test::writeFile(part(0), {1, 2, 3});
        EXPECT_EQ(split(dir.file("src"), c.partSize, out), c.result) << c.sourceLength << "/" << c.partSize;
        EXPECT_EQ(last.partCount, 0);
        EXPECT_EQ(test::readFile(part(0)), (Bytes{1, 2, 3}));
        EXPECT_EQ(filesIn(out), 1);
    }
    // A missing source is refused by name before any size check.
    EXPECT_EQ(split(dir.file("absent"), 5, out), "Archivo NO existe!");
}

// The part count is the length divided by the part size, rounded up. For example 101 at 100 gives
// 2 parts, and 200 at 100 gives 2 full parts rather than an empty third. 2998 at 3 makes 1000
// files and is accepted, while 1000 at 1 is refused in the first test; both agree with refusing
// when the truncated quotient length / partSize reaches 1000 (999 here, 1000 there).
TEST_F(SplitFilesTest, PartSizesAndContentRebuildTheSource) {
    struct Case { std::size_t sourceLength; std::int32_t partSize; int parts; };
    const std::vector<Case> cases{
        {101, 100, 2}, {300, 100, 3}, {200, 100, 2}, {999, 1, 999}, {999 * 3 + 1, 3, 1000},
        {5000, 1447, 4}, {1048577, 524288, 3}, {2000000, 1447034, 2}, {3000000, 999999, 4},
    };
    for (const Case& c : cases) {
        // The length doubles as the seed, so each case gets different but reproducible bytes.
        Bytes source = test::randomBytes(c.sourceLength, static_cast<std::uint32_t>(c.sourceLength));
        test::writeFile(dir.file("src"), source);
        ASSERT_EQ(split(dir.file("src"), c.partSize, out), "good") << c.sourceLength;
        EXPECT_EQ(last.partCount, c.parts);
        EXPECT_EQ(filesIn(out), c.parts);
        // Built only for its length. The name "src" matches the source's file name, and 7 is the
        // CRC field written when no checksum is stored, so this header is as long as the engine's.
        std::string header = BuildPartHeader(7, "src", static_cast<std::int32_t>(c.sourceLength), c.partSize);
        // Part 0 holds the header plus a full part of data, so only data counts toward the part
        // size.
        EXPECT_EQ(fs::file_size(part(0)), header.size() + static_cast<std::size_t>(c.partSize));
        for (int k = 1; k < c.parts - 1; ++k) EXPECT_EQ(fs::file_size(part(k)), std::size_t(c.partSize));
        // The last part holds the remainder, which is 1 byte for 101 at 100 and 100 bytes for 200
        // at 100.
        EXPECT_EQ(fs::file_size(part(c.parts - 1)),
                  c.sourceLength - std::size_t(c.parts - 1) * std::size_t(c.partSize));
        EXPECT_EQ(joinedData(c.parts), source) << c.sourceLength;
        // Emptied between cases so that filesIn counts only this case's parts.
        fs::remove_all(out);
        fs::create_directory(out);
    }
}

TEST_F(SplitFilesTest, HeaderNamesTheSourceAndDestinationSlashIsOptional) {
    // Leading and trailing spaces and a non-ASCII letter test how the name goes into the header.
    test::writeFile(dir.file("  Año 2024.txt "), test::randomBytes(30));
    ASSERT_EQ(split(dir.file("  Año 2024.txt "), 20, out), "good");
    Bytes withoutSlash = test::readFile(part(0));
    // The second split writes the same base into the same folder, clearing the first set, and must
    // produce a byte-identical part 0. A trailing slash therefore changes neither the part paths
    // nor the header.
    ASSERT_EQ(split(dir.file("  Año 2024.txt "), 20, out + "/"), "good");
    EXPECT_EQ(test::readFile(part(0)), withoutSlash);
    // The stored name has its surrounding spaces trimmed.
    std::string expected = BuildPartHeader(7, "Año 2024.txt", 30, 20);
    EXPECT_EQ(Bytes(withoutSlash.begin(), withoutSlash.begin() + long(expected.size())),
              Bytes(expected.begin(), expected.end()));
    EXPECT_NE(last.startTime, 0);
    EXPECT_GE(last.endTime, last.startTime);
}

TEST_F(SplitFilesTest, BareSourceNameStillNamesTheHeader) {
    test::writeFile(dir.file("bare.bin"), test::randomBytes(50));
    fs::path previous = fs::current_path();
    // The source and destination are given as relative paths, so they resolve against the
    // temporary folder.
    fs::current_path(dir.path());
    std::string result = split("bare.bin", 20, "out");
    // The working directory is restored before the ASSERT, so a failure cannot leave later tests
    // in the wrong directory.
    fs::current_path(previous);
    ASSERT_EQ(result, "good");
    auto header = ReadPartHeader(part(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, "bare.bin");
}

TEST_F(SplitFilesTest, CrcFieldHoldsTheChecksumOnlyWhenAsked) {
    // Each length is cut at length / 2; 1447035 / 2 = 723517 leaves a third part of 1 byte.
    for (std::size_t length : {std::size_t(2000), std::size_t(700000), std::size_t(1447035)}) {
        Bytes source = test::randomBytes(length, static_cast<std::uint32_t>(length));
        test::writeFile(dir.file("src"), source);
        // The checksum is taken over the whole source, not over any single part.
        std::int32_t expectedField = CrcFieldValue(crc32Update(0, source.data(), source.size()));
        for (bool withCrc : {true, false}) {
            services.options[EngineOption::storeCrc] = withCrc;
            // Cleared each time, so the check below shows that one split reads storeCrc exactly
            // once and no other option.
            services.optionReads.clear();
            ASSERT_EQ(split(dir.file("src"), std::int32_t(length / 2), out), "good");
            auto header = ReadPartHeader(part(0));
            ASSERT_TRUE(header);
            EXPECT_EQ(header->crcField, withCrc ? expectedField : 7) << length;
            EXPECT_EQ(services.optionReads, std::vector<EngineOption>{EngineOption::storeCrc});
        }
    }
}

// What stands in the destination: each entry's kind, and a regular file's bytes, so that a
// refused split can be shown to have changed nothing.
std::map<std::string, std::pair<fs::file_type, Bytes>> snapshot(const std::string& folder) {
    std::map<std::string, std::pair<fs::file_type, Bytes>> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // symlink_status records a link as a link instead of following it. Non-regular entries get
        // empty bytes, and the map is keyed by name, so comparing two snapshots ignores directory
        // order.
        const fs::file_type type = fs::symlink_status(entry.path()).type();
        entries[entry.path().filename().string()] = {
            type, type == fs::file_type::regular ? test::readFile(entry.path().string()) : Bytes{}};
    }
    return entries;
}

// An older set deleted by a new split is one that shows itself as one: a regular base.0 whose
// header reads, and its parts 1 to n (n from that header). Any other entry at one of the names
// the new set uses (parts 0 to 1 for 15 bytes, 0 to 4 for 45) stops the split, named, before
// anything is deleted or written; entries at other names stay.
TEST_F(SplitFilesTest, ClearingDeletesOnlyAnOlderSetThatShowsItselfAsOne) {
    struct Case {
        const char* why;
        int olderParts;                                   // a real older set of this many parts, or 0
        std::function<void()> addEntries;            // what else stands in the destination
        std::size_t newLength;                            // cut in parts of 10 bytes
        int named;                                        // the part number the refusal names; -1: good
        std::vector<int> survivors;                       // numbers above the new set's still there
    };
    // Returns a closure that writes a one-byte file {9} at each given number. The numbers are
    // captured by value because the closure runs later, inside the loop.
    auto files = [this](std::vector<int> numbers) {
        return [this, numbers] {
            for (int k : numbers) test::writeFile(part(k), {9});
        };
    };
    const std::vector<Case> cases{
        {"an older set longer than the new one goes whole", 13, files({}), 15, -1, {}},
        {"numbers beyond the older set's last part stay", 4, files({12, 13, 20}), 15, -1, {12, 13, 20}},
        {"an entry beyond the new set's names stays", 0, files({7}), 15, -1, {7}},
        {"an unrelated file among the new names", 0, files({3}), 45, 3, {}},
        {"rotated files without a part 0", 0, files({1, 2}), 45, 1, {}},
        {"a part 0 whose header does not read", 0, files({0}), 15, 0, {}},
        {"a part 0 whose sizes describe no set", 0,
         [this] {
             std::string header = BuildPartHeader(7, "x.bin", 30, 0);
             test::writeFile(part(0), Bytes(header.begin(), header.end()));
         },
         15, 0, {}},
        {"an older set followed by an unrelated file", 2, files({3}), 45, 3, {}},
        {"a folder at one of the older set's numbers", 4,
         [this] {
             fs::remove(part(2));
             fs::create_directory(part(2));
         },
         45, 2, {}},
        {"a symbolic link to a set elsewhere as part 0", 0,
         [this] {
             fs::create_directory(dir.path() / "elsewhere");
             std::string header = BuildPartHeader(7, "x.bin", 15, 10);
             test::writeFile(dir.file("elsewhere/x.0"), Bytes(header.begin(), header.end()));
             fs::create_symlink(dir.file("elsewhere/x.0"), part(0));
         },
         15, 0, {}},
        {"a hard link to a file outside", 0,
         [this] {
             test::writeFile(dir.file("keep"), {'k', 'e', 'e', 'p'});
             fs::create_hard_link(dir.file("keep"), part(1));
         },
         15, 1, {}},
        {"a named pipe", 0, [this] { ASSERT_EQ(mkfifo(part(1).c_str(), 0600), 0); }, 15, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(out);
        fs::create_directory(out);
        if (c.olderParts > 0) {
            // olderParts * 10 - 5 bytes at size 10 gives exactly olderParts parts, the last
            // holding 5 bytes. For example 13 gives 125 bytes and parts 0 to 12.
            test::writeFile(dir.file("older"), test::randomBytes(std::size_t(c.olderParts) * 10 - 5, 77));
            ASSERT_EQ(split(dir.file("older"), 10, out), "good");
        }
        // Extra entries are added after the older set, so they can replace one of its parts, as
        // the folder case does with part 2.
        c.addEntries();
        const Bytes source = test::randomBytes(c.newLength, 3);
        test::writeFile(dir.file("src"), source);
        // Taken after the older set and the extras are in place, so a refusal is compared against
        // that exact state.
        const auto before = snapshot(out);
        const std::string result = split(dir.file("src"), 10, out);
        if (c.named >= 0) {
            EXPECT_EQ(result, "Ya existe [" + part(c.named) +
                                  "] y no es parte de un juego de cortes anterior: no lo borro.\r\n\r\n"
                                  "Elija otro nombre o carpeta de destino.");
            EXPECT_EQ(last.kind, OutcomeKind::refused);
            EXPECT_EQ(snapshot(out), before);
            continue;
        }
        ASSERT_EQ(result, "good");
        // Rounded up: 15 bytes make 2 parts and 45 make 5.
        const int newParts = static_cast<int>((c.newLength + 9) / 10);
        EXPECT_EQ(joinedData(newParts), source);
        // Only numbers from the new set's end up to 20 are checked, and only the listed survivors
        // may exist there. symlink_status makes a dangling link count as present.
        for (int k = newParts; k <= 20; ++k) {
            const bool survives = std::find(c.survivors.begin(), c.survivors.end(), k) != c.survivors.end();
            EXPECT_EQ(fs::exists(fs::symlink_status(part(k))), survives) << k;
            if (survives) {
                EXPECT_EQ(test::readFile(part(k)), Bytes{9}) << k;
            }
        }
    }
    // The hard-linked file outside the destination shares its content with part 1, so this shows
    // that the refused split wrote nothing through the link.
    EXPECT_EQ(test::readFile(dir.file("keep")), (Bytes{'k', 'e', 'e', 'p'}));
}

TEST_F(SplitFilesTest, ProgressAfterEveryChunkThenZero) {
    // The source is one full part plus 100 bytes, so the second part is a short one.
    const std::int64_t length = 1447034 + 100;
    test::writeFile(dir.file("src"), test::randomBytes(std::size_t(length)));
    ASSERT_EQ(split(dir.file("src"), 1447034, out), "good");

    // One 0 is drawn before any data is written.
    std::vector<std::int16_t> expected{0};
    std::int64_t done = 0;
    // The chunk ladder restarts for each part, and a percentage follows every chunk. The
    // percentage is cumulative bytes * 100 / length, truncated, so the final chunk yields exactly
    // 100.
    for (std::int64_t partLength : {std::int64_t(1447034), std::int64_t(100)})
        for (std::int64_t toGo = partLength; toGo > 0;) {
            std::int64_t chunk = ChunkLength(toGo);
            toGo -= chunk;
            done += chunk;
            expected.push_back(static_cast<std::int16_t>(done * 100 / length));
        }
    // After the last chunk the bar is reset to 0.
    expected.push_back(0);
    std::vector<std::int16_t> drawn;
    for (const auto& p : services.progress) {
        EXPECT_EQ(p.box, ProgressBox::split);
        drawn.push_back(p.percentage);
    }
    EXPECT_EQ(drawn, expected);
    // One event call per chunk, which is every drawn value except the leading and trailing zeros.
    EXPECT_EQ(services.eventCalls, int(expected.size()) - 2);
    EXPECT_EQ(services.lastDone, std::uint64_t(length));
    EXPECT_EQ(services.lastTotal, std::uint64_t(length));
    EXPECT_EQ(expected[expected.size() - 2], 100);
}

TEST_F(SplitFilesTest, CancelDuringPartTwoKeepsWhatWasWritten) {
    const std::int32_t partSize = 100000;
    std::vector<std::int64_t> ladder;
    // The ladder is the sequence of chunk lengths for one 100000-byte part.
    for (std::int64_t toGo = partSize; toGo > 0; toGo -= ladder.back()) ladder.push_back(ChunkLength(toGo));
    // More than three chunks per part are needed so that part 2 is still unfinished when the
    // cancel arrives.
    ASSERT_GT(int(ladder.size()), 3);
    // Parts 0 and 1 together take 2 * n event calls for n chunks each, so this call falls early in
    // part 2. The size check below expects three of its chunks written.
    const int cancelAtEvent = 2 * int(ladder.size()) + 2;
    services.onEvents = [&](int call) {
        if (call == cancelAtEvent) cancelRequested = true;
    };
    test::writeFile(dir.file("src"), test::randomBytes(5 * partSize));
    EXPECT_EQ(split(dir.file("src"), partSize, out), kCancelled);
    // The engine clears the flag once it has honoured it.
    EXPECT_FALSE(cancelRequested);
    // The outcome counts the part files left: parts 0 and 1 whole, part 2 in part.
    EXPECT_EQ(last.partCount, 3);
    // A cancelled split still resets the progress bar to 0.
    EXPECT_EQ(services.progress.back().percentage, 0);
    EXPECT_EQ(fs::file_size(part(1)), std::size_t(partSize));
    // The chunk during which the cancel arrived stays written.
    EXPECT_EQ(fs::file_size(part(2)), std::size_t(std::accumulate(ladder.begin(), ladder.begin() + 3, 0LL)));
    EXPECT_FALSE(fs::exists(part(3)));
    EXPECT_FALSE(fs::exists(part(4)));
}

TEST_F(SplitFilesTest, CancelRequestedBeforeTheStartIsCleared) {
    // A stale request from before the call is cleared at the start and does not stop this split.
    cancelRequested = true;
    test::writeFile(dir.file("src"), test::randomBytes(300));
    EXPECT_EQ(split(dir.file("src"), 100, out), "good");
    EXPECT_EQ(last.partCount, 3);
}

TEST_F(SplitFilesTest, NeverWritesOverItsOwnSource) {
    Bytes source = test::randomBytes(300);
    struct Case { const char* why; std::string sourcePath; std::string linkPath; };
    const std::vector<Case> cases{
        {"source named like part 2", part(2), ""},
        {"source named like part 0", part(0), ""},
        {"hard link among the parts", dir.file("src"), part(1)},
        {"symbolic link among the parts", dir.file("src"), part(0)},
    };
    for (const Case& c : cases) {
        // In the first two cases the source itself sits at a part's name inside out, which must
        // not be truncated or replaced.
        test::writeFile(c.sourcePath, source);
        if (!c.linkPath.empty()) {
            // The case label decides which kind of link is made.
            if (std::string(c.why).starts_with("hard"))
                fs::create_hard_link(c.sourcePath, c.linkPath);
            else
                fs::create_symlink(c.sourcePath, c.linkPath);
        }
        std::string result = split(c.sourcePath, 100, out);
        // Only the prefix is checked, because the rest of the message is not fixed by this test.
        EXPECT_TRUE(result.starts_with("El archivo a cortar no puede ser una de sus propias partes")) << c.why;
        // Byte-for-byte comparison shows that the source survived all four layouts.
        EXPECT_EQ(test::readFile(c.sourcePath), source) << c.why;
        fs::remove_all(out);
        fs::create_directory(out);
    }
}

TEST_F(SplitFilesTest, ThousandPartsAreRefusedAtEverySizeBeforeClearing) {
    // Sparse sources: their length costs no disk space, and nothing is copied.
    struct Case { std::int64_t sourceLength, partSize; };
    // 4294967295 is 2^32 - 1. With it and the other cases, lengths run past 32 bits while still
    // being refused.
    const std::int64_t fat32 = 4294967295;
    for (Case c : {Case{2147483648, 2147483}, Case{5368709120, 5368709}, Case{5368709120, 1},
                   Case{1000 * fat32, fat32}, Case{1000 * fat32 + 7, fat32}}) {
        std::string big = dir.file("big");
        test::writeFile(big, {});
        fs::resize_file(big, static_cast<std::uintmax_t>(c.sourceLength));
        // As in the small refusals, a seeded part 0 must survive, so the refusal comes before any
        // clearing.
        test::writeFile(part(0), {4});
        EXPECT_EQ(split(big, c.partSize, out), kTooMany) << c.sourceLength << "/" << c.partSize;
        EXPECT_EQ(last.partCount, 0);
        EXPECT_EQ(test::readFile(part(0)), Bytes{4});
        EXPECT_EQ(filesIn(out), 1);
        fs::remove(big);
    }
}

TEST_F(SplitFilesTest, NameTooLongForTheHeaderIsRefusedBeforeClearing) {
    // A name stored as UTF-8 counts by its bytes: 84 Japanese characters take 252.
    std::string japanese;
    // Each of these characters is 3 bytes in UTF-8, so 84 of them make 252 bytes.
    for (int i = 0; i < 84; ++i) japanese += "日";
    for (const std::string& longName : {std::string(250, 'n'), japanese}) {
        test::writeFile(dir.file(longName), test::randomBytes(300));
        test::writeFile(part(0), {4});
        std::string result = split(dir.file(longName), 100, out);
        EXPECT_TRUE(result.starts_with("El nombre del archivo [")) << result;
        // The one-byte part 0 stays, so the name is refused before an older set is touched.
        EXPECT_EQ(test::readFile(part(0)), Bytes{4});
    }
}

TEST_F(SplitFilesTest, FileSystemFailuresBecomeTexts) {
    test::writeFile(dir.file("src"), test::randomBytes(300));
    // A missing destination folder is reported by path, followed by the system's error text.
    EXPECT_EQ(split(dir.file("src"), 100, dir.file("no-such-folder")),
              "No se puede abrir la carpeta [" + dir.file("no-such-folder") +
                  "]: No existe el archivo o el directorio");
    // A folder that takes new files but cannot be read cannot be opened (nor locked): the split
    // does not go on without it (permissions do not bind root).
    const std::string writeOnly = dir.file("solo-escritura");
    fs::create_directory(writeOnly);
    // Write and search are allowed but not read, so files could be created in the folder but it
    // cannot be opened for listing.
    fs::permissions(writeOnly, fs::perms::owner_write | fs::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_EQ(split(dir.file("src"), 100, writeOnly),
                  "No se puede abrir la carpeta [" + writeOnly + "]: Permiso denegado");
        // Full permissions are restored before the check, so the folder can be inspected.
        fs::permissions(writeOnly, fs::perms::owner_all);
        // No part 0 appears, so the refusal came before anything was written.
        EXPECT_FALSE(fs::exists(writeOnly + "/informe.doc.0"));
    }
}

// Parts carry the source's permission bits less the umask, never more: a part is readable by
// exactly those the source let read it.
TEST_F(SplitFilesTest, PartsTakeTheSourcesPermissionBits) {
    struct Case {
        mode_t source;
        mode_t umask;
        mode_t parts;
    };
    // 0666 under umask 022 gives 0644. 04755 loses its setuid bit and gives 0755. 0400 makes parts
    // that even their owner cannot write.
    const std::vector<Case> cases{
        {0600, 022, 0600}, {0644, 022, 0644}, {0640, 027, 0640}, {0755, 022, 0755},
        {0666, 022, 0644}, {0644, 077, 0600}, {04755, 022, 0755}, {0400, 022, 0400},
    };
    // With a checksum part 0 is written once more at the end, also when its mode forbids writing.
    services.options[EngineOption::storeCrc] = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " with umask " + std::to_string(c.umask));
        fs::remove_all(out);
        fs::create_directory(out);
        // The previous case may have left src read-only (0400), so it is removed rather than
        // overwritten.
        fs::remove(dir.file("src"));
        test::writeFile(dir.file("src"), test::randomBytes(250));
        ASSERT_EQ(::chmod(dir.file("src").c_str(), c.source), 0);
        // The umask is set only around the call and restored before any ASSERT, so a failure does
        // not leak it into later tests.
        const mode_t previous = ::umask(c.umask);
        const std::string result = split(dir.file("src"), 100, out);
        ::umask(previous);
        ASSERT_EQ(result, "good");
        for (int k = 0; k < 3; ++k) {
            // lstat does not follow links, and the 07777 mask keeps the setuid, setgid and sticky
            // bits, so a carried-over special bit would show.
            struct stat info {};
            ASSERT_EQ(::lstat(part(k).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.parts) << k;
        }
    }
}

// A CRC-32 whose field every reader takes as "no CRC" (0x80000000, or a value that reads below
// 700) is stored as the format requires, and the outcome says it could not be recorded.
TEST_F(SplitFilesTest, ChecksumsTheFieldCannotRecordAreReported) {
    struct Case {
        std::uint32_t crc;
        bool asked;
        bool notRecordable;
    };
    // 0x2BB is 699 and 0x2BC is 700. 0xFFFFFD45 read as signed is -699 and 0xFFFFFD44 is -700, so
    // the limit is a magnitude of 700 on either side. When no checksum is asked for, nothing is
    // reported even for 0x80000000.
    const std::vector<Case> cases{
        {0x80000000u, true, true},  {0x00000000u, true, true},  {0x000002BBu, true, true},
        {0xFFFFFD45u, true, true},  {0x000002BCu, true, false}, {0xFFFFFD44u, true, false},
        {0xCBF43926u, true, false}, {0x80000000u, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crc);
        // The source is built to have the given CRC-32, and the ASSERT confirms it before the
        // split.
        const Bytes source = test::bytesWithCrc(3000, c.crc, c.crc);
        ASSERT_EQ(crc32Update(0, source.data(), source.size()), c.crc);
        test::writeFile(dir.file("src"), source);
        services.options[EngineOption::storeCrc] = c.asked;
        ASSERT_EQ(split(dir.file("src"), 1000, out), "good");
        EXPECT_EQ(last.crcNotRecordable, c.notRecordable);
        auto header = ReadPartHeader(part(0));
        ASSERT_TRUE(header);
        // When asked, the field is always the value CrcFieldValue gives, even for a checksum that
        // cannot be recorded.
        EXPECT_EQ(header->crcField, c.asked ? CrcFieldValue(c.crc) : 7);
    }
}

// The header keeps the source's whole file name; "\", a plain character in a Linux name but a
// separator to every reader, is stored as "_", as "?" is.
TEST_F(SplitFilesTest, HeaderNameKeepsTheWholeNameWithUnderscoresForBackslashes) {
    struct Case {
        const char* file;
        const char* stored;
    };
    // Each backslash is replaced on its own ("\\\\srv" becomes "__srv"), and surrounding spaces
    // are trimmed before replacing (" a\\b " becomes "a_b").
    for (const Case c : {Case{"my\\file.txt", "my_file.txt"}, Case{"my\\", "my_"},
                         Case{"\\\\srv\\x", "__srv_x"}, Case{" a\\b ", "a_b"}, Case{"que?.txt", "que_.txt"}}) {
        SCOPED_TRACE(c.file);
        test::writeFile(dir.file(c.file), test::randomBytes(30));
        ASSERT_EQ(split(dir.file(c.file), 20, out), "good");
        auto header = ReadPartHeader(part(0));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->name, c.stored);
    }
}

// While a split writes a set, a second split of that set is refused, and a split of another
// base into the same folder goes ahead; once the first has ended, its set may be cut again.
TEST_F(SplitFilesTest, SecondSplitOfASetBeingWrittenIsRefused) {
    test::writeFile(dir.file("src"), test::randomBytes(300));
    test::writeFile(dir.file("other"), test::randomBytes(50, 4));
    SplitOutcome second;
    SplitOutcome other;
    bool tried = false;
    // The nested splits run from inside the first split's first event call, while its set is half
    // written. The `tried` flag keeps them from running again on later events.
    services.onEvents = [&](int) {
        if (tried) return;
        tried = true;
        // The nested splits get their own services, so their events never re-enter this callback.
        test::ScriptedServices nested;
        second = SplitFile(nested, {dir.file("other"), out, kBaseName, 10});
        other = SplitFile(nested, {dir.file("other"), out, "otro.bin", 10});
    };
    // The first split must still finish normally after both nested calls.
    ASSERT_EQ(split(dir.file("src"), 100, out), "good");
    EXPECT_EQ(second.kind, OutcomeKind::refused);
    EXPECT_EQ(second.text, "Otro corte está escribiendo ahora las partes [" + part(0) +
                               "].\r\n\r\nEspere a que termine o elija otro nombre o carpeta de destino.");
    EXPECT_EQ(other.text, "good");
    // The default seed reproduces the first source, and no part 3 shows that the refused nested
    // split added nothing.
    EXPECT_EQ(joinedData(3), test::randomBytes(300));
    EXPECT_FALSE(fs::exists(part(3)));

    services.onEvents = nullptr;
    // Once the first split has ended, the same base may be written again. 50 bytes at 10 make 5
    // parts and replace the 3-part set.
    EXPECT_EQ(split(dir.file("other"), 10, out), "good");
    EXPECT_EQ(joinedData(5), test::randomBytes(50, 4));
}

// A base name that leaves no room for the last part's number is refused before an older set of
// that name is cleared or a part written; the shorter names of the older set fitted.
TEST_F(SplitFilesTest, PartNamesTooLongForTheFolderAreRefusedBeforeClearing) {
    const long longest = ::pathconf(out.c_str(), _PC_NAME_MAX);
    // Below 16 there is no room for a base name and a part number worth testing.
    if (longest < 16) GTEST_SKIP() << "no name limit to test";
    const std::string base(static_cast<std::size_t>(longest) - 3, 'n');
    test::writeFile(dir.file("src"), test::randomBytes(15));
    // 15 bytes make base.0 and base.1, each longest - 1 bytes long, which fit.
    ASSERT_EQ(SplitFile(services, {dir.file("src"), out, base, 10}).text, "good");
    const auto before = snapshot(out);
    test::writeFile(dir.file("src"), test::randomBytes(1500));  // 150 parts, the last base.149
    EXPECT_EQ(SplitFile(services, {dir.file("src"), out, base, 10}).text,
              "El nombre de las partes es demasiado largo: [" + base + ".149] tiene " + std::to_string(longest + 1) +
                  " bytes y la carpeta de destino admite hasta " + std::to_string(longest) +
                  ".\r\n\r\nElija un nombre más corto.");
    // The older two-part set is still exactly as it was.
    EXPECT_EQ(snapshot(out), before);
}

// The outcome notes the source as the split found it, so that a source written to during the
// split is kept when the caller would delete it.
TEST_F(SplitFilesTest, OutcomeNotesTheSourceAsTheSplitFoundIt) {
    const std::string source = dir.file("src");
    test::writeFile(source, test::randomBytes(300));
    ASSERT_EQ(split(source, 100, out), "good");
    struct stat info {};
    ASSERT_EQ(::stat(source.c_str(), &info), 0);
    // The outcome's source state equals what SourceStateOf makes from a stat taken after the
    // split.
    EXPECT_EQ(last.source, SourceStateOf(info));

    bool appended = false;
    services.onEvents = [&](int) {
        // 12 bytes are appended once, during the first event, while the split is running.
        if (!appended) std::ofstream(source, std::ios::app) << "linea nueva\n";
        appended = true;
    };
    ASSERT_EQ(split(source, 100, out), "good");
    // The outcome keeps the length found at the start, not the grown one.
    EXPECT_EQ(last.source.length, 300);
    // The source no longer matches the noted state, so removal reports it as changed and leaves it
    // in place at 312 bytes.
    EXPECT_EQ(RemoveSourceAfterSplit(source, out, last.source).kind, SourceRemovalKind::changed);
    EXPECT_EQ(fs::file_size(source), 312u);
    // The parts hold only the 300 bytes present when the split began.
    EXPECT_EQ(joinedData(3), test::randomBytes(300));
}

TEST_F(SplitFilesTest, DiskFullIsReportedAndNothingCrashes) {
    // A 1 MiB tmpfs mounted over out needs privilege, so the test skips when the mount fails.
    if (::mount("tmpfs", out.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    Bytes source = test::randomBytes(3 * 1024 * 1024);
    test::writeFile(dir.file("src"), source);
    for (bool withCrc : {false, true}) {
        services.options[EngineOption::storeCrc] = withCrc;
        // 1000000-byte parts of a 3 MiB source cannot all fit in 1 MiB. Only the prefix is
        // checked, because which part runs out of space is not fixed.
        std::string result = split(dir.file("src"), 1000000, out);
        EXPECT_TRUE(result.starts_with("Disco lleno! No se pudo escribir el archivo [" + out + "/informe.doc."))
            << result;
        // The source must be intact whether or not a checksum was being computed.
        EXPECT_EQ(test::readFile(dir.file("src")), source);
    }
    ::umount(out.c_str());
}

}  // namespace
}  // namespace zelvo
