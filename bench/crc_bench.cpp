// CRC-32 throughput: the library path the engines use (crc32Update) and the classic
// byte-at-a-time table, over the same buffer in one run. Prints the speed-up at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/crc32.h"

namespace {

constexpr std::size_t kBufferSize = 64u << 20;

const std::vector<std::uint8_t>& buffer() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(kBufferSize);
        std::mt19937_64 random(42);
        for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
        return b;
    }();
    return bytes;
}

std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t tableCrc32(const std::uint8_t* data, std::size_t length) {
    static const std::array<std::uint32_t, 256> table = makeTable();
    std::uint32_t reg = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) reg = (reg >> 8) ^ table[(reg ^ data[i]) & 0xFF];
    return ~reg;
}

void BM_crc32Update(benchmark::State& state) {
    const auto& bytes = buffer();
    for (auto _ : state) benchmark::DoNotOptimize(zelvo::crc32Update(0, bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_byteTable(benchmark::State& state) {
    const auto& bytes = buffer();
    for (auto _ : state) benchmark::DoNotOptimize(tableCrc32(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_crc32Update)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_byteTable)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Shows the usual table and keeps each benchmark's times per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time per iteration of a benchmark over its repetitions; 0 when it did not run.
    double median(const std::string& name) {
        std::vector<double>& t = times_[name];
        if (t.empty()) return 0;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    buffer();  // generate the input before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double library = reporter.median("BM_crc32Update");
    double table = reporter.median("BM_byteTable");
    if (library > 0 && table > 0)
        std::printf("crc32Update is %.1fx the byte-at-a-time table over %zu MiB (target: at least 40x)\n",
                    table / library, kBufferSize >> 20);
    return 0;
}
