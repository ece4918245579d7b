// The progress bar of the terminal program: one line on standard error, redrawn in place.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zelvo::cli {

class ProgressLine {
public:
    // Draws on stream only when enabled (standard error is a terminal).
    ProgressLine(std::FILE* stream, bool enabled);

    // Notes bytes done of total; the copy's start is the first call.
    void noteBytes(std::uint64_t done, std::uint64_t total);
    // Shows the percentage with the bytes and speed noted last, at most a few times a second
    // (the first call, and any call reaching 100, draw at once).
    void show(int percentage);
    // Shows the bytes and speed noted last, for a copy whose total is unknown (a stream), at most
    // a few times a second.
    void showBytes();
    // Wipes the line, if one is shown, so that text can follow on a clean line.
    void clear();

    // The line for a percentage, bytes and seconds since the start, e.g.
    // " 57%  12.5 MiB de 20.0 MiB  85.2 MiB/s".
    static std::string format(int percentage, std::uint64_t done, std::uint64_t total,
                              double seconds);

    // The line for bytes read so far of an unknown total, e.g. "12.5 MiB leídos  85.2 MiB/s".
    static std::string formatBytes(std::uint64_t done, double seconds);

private:
    using Clock = std::chrono::steady_clock;

    void draw(std::string line, Clock::time_point now);

    std::FILE* stream_;
    bool enabled_;
    bool shown_ = false;
    std::size_t shownWidth_ = 0;
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
    bool started_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

}  // namespace zelvo::cli
