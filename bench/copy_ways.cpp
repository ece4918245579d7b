// The copier's ways side by side with a CRC-32 on the same file and folder: a split of SOURCE
// into parts (part 0 behind a header of 300 bytes, as a split writes it) and a join of those
// parts back into one file, each way in turn, round by round, page cache warm. The numbers
// behind PartCopier's choice of way; asserts nothing.
//
// Usage: copy_ways_bench SOURCE FOLDER PART_SIZE [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/file_io.h"
#include "engine/part_copier.h"
#include "median.h"

using zelvo::bench::median;

namespace {

using zelvo::OpenFile;
using zelvo::PartCopier;
using Clock = std::chrono::steady_clock;

// Zero bytes written ahead of part 0 by split and skipped by join, so the joined file holds only
// the source's bytes.
constexpr std::int64_t kHeader = 300;

// One pass's wall time in ms and the copier's checksum after it.
struct Run {
    double ms = 0;
    std::uint32_t crc = 0;
};

// Prints the error's text to stderr and returns true only when no error was given.
bool ok(const zelvo::FileResult& error) {
    if (error) std::fprintf(stderr, "%s\n", error->text().c_str());
    return !error;
}

// The progress callback always answers true, so the copy is never asked to stop; any other outcome
// prints its error, if it carries one.
bool copied(PartCopier& copier, OpenFile& in, OpenFile& out, std::int64_t length) {
    auto result = copier.copy(in, out, length, [](std::int64_t) { return true; });
    return result.outcome == PartCopier::Outcome::copied || !ok(result.error);
}

// For folder "/tmp", way "kernel" and k 2 this gives "/tmp/kernel.2".
std::string partPath(const std::string& folder, const char* way, int k) {
    return folder + "/" + way + "." + std::to_string(k);
}

// Splits source into parts named way.0, way.1, ... in folder.
bool split(const std::string& source, const std::string& folder, const char* way, PartCopier::Way chosen,
           std::int64_t partSize, Run& run) {
    PartCopier copier(true, true);
    // Pins the copier to the way under test.
    copier.useWay(chosen);
    OpenFile in;
    if (!ok(in.openForReading(source))) return false;
    // A source that is not a regular file gives -1, so no part is written.
    const std::int64_t length = zelvo::RegularFileLength(source).value_or(-1);
    const std::vector<unsigned char> header(kHeader, 0);
    const auto start = Clock::now();
    // Makes ceil(length / partSize) parts: 10 bytes with parts of 4 gives k = 0, 1, 2.
    for (int k = 0; std::int64_t(k) * partSize < length; ++k) {
        OpenFile part;
        // Clears any leftover part so the exclusive create can succeed.
        std::filesystem::remove(partPath(folder, way, k));
        if (!ok(part.createExclusive(partPath(folder, way, k), 0644))) return false;
        if (k == 0 && !ok(zelvo::writeFully(part, header.data(), header.size()))) return false;
        // Each part takes partSize bytes or the rest: 4, 4, then 2 for the example above.
        if (!copied(copier, in, part, std::min(partSize, length - std::int64_t(k) * partSize))) return false;
        if (!ok(part.close())) return false;
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // One copier serves every part, so this is the checksum of the whole stream.
    run.crc = copier.crc();
    return ok(in.close());
}

// Joins the parts way.0, way.1, ... in folder into way.joined.
bool join(const std::string& folder, const char* way, PartCopier::Way chosen, Run& run) {
    PartCopier copier(true, true);
    copier.useWay(chosen);
    OpenFile out;
    std::filesystem::remove(folder + "/" + way + ".joined");
    if (!ok(out.createExclusive(folder + "/" + way + ".joined", 0644))) return false;
    const auto start = Clock::now();
    // Stops at the first missing number, which is why removeOutputs clears the whole run of parts
    // first.
    for (int k = 0; std::filesystem::exists(partPath(folder, way, k)); ++k) {
        OpenFile part;
        const std::string path = partPath(folder, way, k);
        if (!ok(part.openForReading(path))) return false;
        const std::int64_t skip = k == 0 ? kHeader : 0;
        // The copier reads from the descriptor's current offset, so part 0's header is skipped by
        // seeking past it.
        if (::lseek(part.fd(), skip, SEEK_SET) != skip) return false;
        // The part's length minus the skipped header is what gets copied.
        if (!copied(copier, part, out, zelvo::RegularFileLength(path).value_or(0) - skip) || !ok(part.close())) return false;
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.crc = copier.crc();
    return ok(out.close());
}

void removeOutputs(const std::string& folder, const char* way) {
    // Deletes parts in order until the first number that is not there.
    for (int k = 0; std::filesystem::remove(partPath(folder, way, k)); ++k) {}
    std::filesystem::remove(folder + "/" + way + ".joined");
    ::sync();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "Usage: copy_ways_bench SOURCE FOLDER PART_SIZE [ROUNDS]\n");
        return 2;
    }
    const std::string source = argv[1], folder = argv[2];
    const std::int64_t partSize = std::atoll(argv[3]);
    // Five timed rounds unless a count is given.
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    const std::pair<const char*, PartCopier::Way> ways[] = {{"mapping", PartCopier::Way::mapping},
                                                           {"kernel", PartCopier::Way::kernel},
                                                           {"buffer", PartCopier::Way::buffer}};
    std::map<std::string, std::vector<double>> times;
    // Stays 0 until round 0's first split supplies the reference checksum.
    std::uint32_t crc = 0;
    // Round 0 warms the page cache and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        for (const auto& [name, way] : ways) {
            removeOutputs(folder, name);
            Run cut, joined;
            if (!split(source, folder, name, way, partSize, cut)) return 1;
            ::sync();
            if (!join(folder, name, way, joined)) return 1;
            // The reference comes from the first way of round 0; every later split and join must
            // match it.
            if (round == 0 && crc == 0) crc = cut.crc;
            if (cut.crc != crc || joined.crc != crc) {
                std::fprintf(stderr, "%s: the CRC differs\n", name);
                return 1;
            }
            std::printf("round %d %-8s split %7.1f ms  join %7.1f ms\n", round, name, cut.ms, joined.ms);
            if (round > 0) {
                // Labels such as "split mapping"; the map sorts them, so the join lines print
                // before the split lines.
                times[std::string("split ") + name].push_back(cut.ms);
                times[std::string("join ") + name].push_back(joined.ms);
            }
        }
    }
    // Leaves the folder free of every way's parts and joined files.
    for (const auto& [name, way] : ways) removeOutputs(folder, name);
    std::printf("\n%s into %s, parts of %lld bytes, %d rounds, medians:\n", source.c_str(), folder.c_str(),
                static_cast<long long>(partSize), rounds);
    for (const auto& [label, values] : times) std::printf("  %-14s %7.1f ms\n", label.c_str(), median(values));
    return 0;
}
