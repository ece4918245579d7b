// The join into a pipe: the original bytes for a whole set, nothing for a set the join refuses,
// and a CRC-32 mismatch said once the bytes have gone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/part_format.h"
#include "engine/shared_values.h"
#include "engine/split.h"
#include "engine/stream_join.h"
#include "support/ScriptedServices.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The expected text when the rebuilt data's CRC-32 differs from the stored one.
const std::string kCrcMismatch =
    "El CRC del archivo origen con el creado, NO coinciden!\r\n\r\nAlguna de las partes debe estar dañada o faltan "
    "partes..";

class StreamJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        cancelRequested = false;
        // Sets carry a checksum and joins verify it, unless a test turns either off.
        services.options[EngineOption::storeCrc] = true;
        services.options[EngineOption::checkCrc] = true;
    }

    // Splits bytes into parts of partSize; returns part 0's path.
    std::string makeSet(const Bytes& bytes, std::int64_t partSize) {
        test::writeFile(dir.file("original.bin"), bytes);
        const std::string parts = dir.folder("parts");
        // EXPECT, not ASSERT, so a failed split still returns the path and the join checks then
        // fail.
        EXPECT_TRUE(SplitFile(services, {dir.file("original.bin"), parts, "original.bin", partSize}).good());
        return parts + "/original.bin.0";
    }

    // Joins the set into a real pipe read by another thread; what came out of the pipe.
    Bytes joinIntoPipe(const std::string& part0, Outcome& outcome) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        Bytes received;
        std::thread reader([&] {
            unsigned char buffer[65536];
            ssize_t got = 0;
            while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) received.insert(received.end(), buffer, buffer + got);
        });
        outcome = JoinToStream(services, part0, ends[1], "la salida estándar");
        ::close(ends[1]);
        reader.join();
        ::close(ends[0]);
        return received;
    }

    test::TempDir dir;
    test::ScriptedServices services;
};

TEST_F(StreamJoinTest, WritesTheOriginalBytes) {
    struct Case {
        std::size_t length;
        std::int64_t partSize;
        bool crc;
    };
    // 3 full parts of 1447034 plus an 11-byte last part. 2500 at 1000 has no checksum. 1001 at
    // 1000 leaves a 1-byte last part.
    for (const Case& c : {Case{1447034 * 3 + 11, 1447034, true}, Case{2500, 1000, false}, Case{1001, 1000, true}}) {
        services.options[EngineOption::storeCrc] = c.crc;
        const Bytes bytes = test::randomBytes(c.length, static_cast<std::uint32_t>(c.length));
        const std::string part0 = makeSet(bytes, c.partSize);
        Outcome outcome;
        EXPECT_EQ(joinIntoPipe(part0, outcome), bytes) << c.length;
        EXPECT_EQ(outcome.text, "good") << c.length;
        // The check is on, so a set cut without a checksum gets the join's notice.
        EXPECT_EQ(services.messages.size(), c.crc ? 0u : 1u) << c.length;
        services.messages.clear();
        fs::remove_all(dir.file("parts"));
    }
}

TEST_F(StreamJoinTest, ADamagedPartIsSaidAfterTheBytes) {
    const Bytes bytes = test::randomBytes(5000);
    const std::string part0 = makeSet(bytes, 2000);
    {
        std::fstream part(dir.file("parts/original.bin.1"), std::ios::in | std::ios::out | std::ios::binary);
        part.seekp(100);
        // Part 1 holds source bytes 2000 to 3999 with no header, so offset 100 is source byte
        // 2100. XOR with 0x5a always changes it.
        part.put('\x5a' ^ static_cast<char>(bytes[2100]));
    }
    Outcome outcome;
    const Bytes received = joinIntoPipe(part0, outcome);
    EXPECT_EQ(outcome.kind, OutcomeKind::refused);
    EXPECT_EQ(outcome.text, kCrcMismatch);
    // Every byte still reached the pipe; the mismatch is reported only after the data has gone.
    EXPECT_EQ(received.size(), bytes.size());

    // With the check off, the same damaged set is joined as good.
    services.options[EngineOption::checkCrc] = false;
    EXPECT_EQ(joinIntoPipe(part0, outcome).size(), bytes.size());
    EXPECT_EQ(outcome.text, "good");
}

TEST_F(StreamJoinTest, ASetTheJoinRefusesGivesNoByte) {
    const Bytes bytes = test::randomBytes(5000);
    const std::string part0 = makeSet(bytes, 2000);
    // One byte short, part 1 makes the join refuse before writing, with the part's path and size
    // in the message.
    fs::resize_file(dir.file("parts/original.bin.1"), 1999);
    Outcome outcome;
    EXPECT_TRUE(joinIntoPipe(part0, outcome).empty());
    EXPECT_EQ(outcome.text, "Archivo " + dir.file("parts/original.bin.1") + ", mide 1999\r\n");
    // With part 2 missing, the refusal names the missing file and again nothing is written.
    fs::remove(dir.file("parts/original.bin.2"));
    EXPECT_TRUE(joinIntoPipe(part0, outcome).empty());
    EXPECT_EQ(outcome.text, "Lo siento, NO puedo hallar el archivo [" + dir.file("parts/original.bin.2") +
                                "] \r\nLa operacion se cancelara ......");
}

}  // namespace
}  // namespace zelvo
