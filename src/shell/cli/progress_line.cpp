/*
 * Keeps a single progress line on a stream and redraws it in place with a carriage return. The
 * caller feeds noteBytes with the latest counts, then calls show when the total is known or
 * showBytes for a stream. Both limit redraws to one per kRedrawInterval and hand a formatted line
 * to draw, which remembers the widest line drawn so that clear can wipe it. Nothing is written
 * while the line is disabled.
 */
#include "shell/cli/progress_line.h"

#include <algorithm>

namespace zelvo::cli {
namespace {

// A few redraws a second: enough to look alive, few enough to cost nothing.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// Below this the speed is mostly noise (one chunk in a few microseconds).
constexpr double kShortestSpeedSpan = 0.25;

std::string mebibytes(double bytes) {
    char text[32];
    // 13,107,200 bytes give "12.5 MiB".
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
    return text;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}

void ProgressLine::noteBytes(std::uint64_t done, std::uint64_t total) {
    // A count lower than the last one means a new copy has begun, so the speed clock restarts with
    // it.
    if (!started_ || done < done_) {
        started_ = true;
        start_ = Clock::now();
    }
    done_ = done;
    total_ = total;
}

void ProgressLine::show(int percentage) {
    if (!enabled_) return;
    // The engines reset their bar to 0 % when they end; the line is about to be wiped anyway.
    if (shown_ && percentage <= 0) return;
    const auto now = Clock::now();
    // Reaching 100 bypasses the limit, so the finished state is always drawn.
    if (shown_ && percentage < 100 && now - lastDraw_ < kRedrawInterval) return;
    const double seconds = started_ ? std::chrono::duration<double>(now - start_).count() : 0.0;
    draw(format(percentage, done_, total_, seconds), now);
}

void ProgressLine::showBytes() {
    if (!enabled_) return;
    const auto now = Clock::now();
    if (shown_ && now - lastDraw_ < kRedrawInterval) return;
    draw(formatBytes(done_, std::chrono::duration<double>(now - start_).count()), now);
}

void ProgressLine::draw(std::string line, Clock::time_point now) {
    const std::size_t width = line.size();
    // Padding to the widest line drawn covers what a longer earlier line left behind: after 40
    // characters, a 35-character line gets 5 spaces.
    if (width < shownWidth_) line.append(shownWidth_ - width, ' ');
    std::fprintf(stream_, "\r%s", line.c_str());
    std::fflush(stream_);
    shown_ = true;
    shownWidth_ = std::max(shownWidth_, width);
    lastDraw_ = now;
}

void ProgressLine::clear() {
    if (!enabled_ || !shown_) return;
    std::fprintf(stream_, "\r%s\r", std::string(shownWidth_, ' ').c_str());
    std::fflush(stream_);
    shown_ = false;
    shownWidth_ = 0;
}

std::string ProgressLine::formatBytes(std::uint64_t done, double seconds) {
    std::string line = mebibytes(static_cast<double>(done)) + " leídos";
    if (seconds >= kShortestSpeedSpan) line += "  " + mebibytes(static_cast<double>(done) / seconds) + "/s";
    return line;
}

std::string ProgressLine::format(int percentage, std::uint64_t done, std::uint64_t total,
                                 double seconds) {
    char head[16];
    // Clamped and right-aligned in three places: 57 gives " 57%" and 250 gives "100%".
    std::snprintf(head, sizeof head, "%3d%%", std::clamp(percentage, 0, 100));
    std::string line = head;
    // With no total known, only the percentage is shown.
    if (total == 0) return line;
    line += "  " + mebibytes(static_cast<double>(done)) + " de " + mebibytes(static_cast<double>(total));
    if (seconds >= kShortestSpeedSpan) line += "  " + mebibytes(static_cast<double>(done) / seconds) + "/s";
    return line;
}

}  // namespace zelvo::cli
