/*
 * Builds large sparse test files carrying small offset-dependent markers and compares files chunk
 * by chunk. BoundaryOffsets chooses where markers go, MakeMarkedSparseFile sizes the file with
 * ftruncate and writes only the markers, and FirstDifference reads two files in 8 MiB chunks.
 */
#include "support/SparseFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zelvo::test {

namespace {

constexpr std::int64_t kMarkerLength = 16;
constexpr std::size_t kCompareChunk = 8u << 20;

class Descriptor {
public:
    Descriptor(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Reads up to length bytes; fewer only at the end of the file.
std::size_t readChunk(int fd, unsigned char* buffer, std::size_t length) {
    std::size_t got = 0;
    while (got < length) {
        // Short reads are looped over, so only a zero return, the end of the file, makes the
        // result shorter than length.
        ssize_t n = ::read(fd, buffer + got, length - got);
        if (n < 0) throw std::runtime_error("read failed");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace

std::vector<std::int64_t> BoundaryOffsets(std::int64_t length, std::int64_t partSize) {
    // For length 10 and partSize 4, boundaries 4 and 8 add 3, 4, 7 and 8, giving 0, 3, 4, 7, 8, 9
    // after sorting.
    std::vector<std::int64_t> offsets{0, length - 1};
    for (std::int64_t boundary = partSize; boundary < length; boundary += partSize) {
        offsets.push_back(boundary - 1);
        offsets.push_back(boundary);
    }
    for (std::int64_t wide : {std::int64_t{1} << 31, std::int64_t{1} << 32}) {
        if (wide < length) {
            offsets.push_back(wide - 1);
            offsets.push_back(wide);
        }
    }
    std::sort(offsets.begin(), offsets.end());
    // unique drops repeats, such as a part boundary that falls on 2^31.
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

void MakeMarkedSparseFile(const std::string& path, std::int64_t length, const std::vector<std::int64_t>& offsets) {
    Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (::ftruncate(file.fd(), static_cast<off_t>(length)) != 0) throw std::runtime_error("cannot size " + path);
    for (std::int64_t offset : offsets) {
        // A marker starts 8 bytes before its offset, clamped at 0, and is cut at length; offset 3
        // gives bytes 0 to 15.
        std::int64_t start = std::max<std::int64_t>(offset - kMarkerLength / 2, 0);
        std::int64_t end = std::min(start + kMarkerLength, length);
        unsigned char marker[kMarkerLength];
        for (std::int64_t i = 0; i < kMarkerLength; ++i)
            marker[i] = static_cast<unsigned char>(((offset >> (8 * (i % 8))) + i) | 1);
        auto count = static_cast<std::size_t>(end - start);
        if (::pwrite(file.fd(), marker, count, static_cast<off_t>(start)) != static_cast<ssize_t>(count))
            throw std::runtime_error("cannot mark " + path);
    }
}

std::int64_t FirstDifference(const std::string& a, const std::string& b) {
    Descriptor first(a, O_RDONLY);
    Descriptor second(b, O_RDONLY);
    std::vector<unsigned char> left(kCompareChunk);
    std::vector<unsigned char> right(kCompareChunk);
    for (std::int64_t offset = 0;; ) {
        std::size_t gotLeft = readChunk(first.fd(), left.data(), kCompareChunk);
        std::size_t gotRight = readChunk(second.fd(), right.data(), kCompareChunk);
        std::size_t common = std::min(gotLeft, gotRight);
        if (std::memcmp(left.data(), right.data(), common) != 0) {
            auto at = std::mismatch(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(common), right.begin());
            return offset + (at.first - left.begin());
        }
        offset += static_cast<std::int64_t>(common);
        // Unequal counts after equal common bytes mean one file ended first, so the shorter length
        // is returned.
        if (gotLeft != gotRight) return offset;
        // Both ended in the same short chunk with no difference, so the files are identical.
        if (gotLeft < kCompareChunk) return -1;
    }
}

}  // namespace zelvo::test
