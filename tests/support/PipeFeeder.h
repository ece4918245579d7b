// A producer at the far end of a real pipe, as in a shell pipeline: another thread writes into
// the pipe's write end and closes it, while the test hands the read end to the code it tests.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace zelvo::test {

class PipeFeeder {
public:
    // produce writes into the descriptor it is given; the write end is closed when it returns.
    // A reader that goes away makes its writes fail (EPIPE) instead of ending the test program.
    explicit PipeFeeder(std::function<void(int writeEnd)> produce);
    // Feeds bytes, then closes.
    explicit PipeFeeder(const std::vector<std::uint8_t>& bytes);
    // Closes the read end (a producer still writing then sees EPIPE) and waits for the producer.
    ~PipeFeeder();
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

    int readEnd() const { return readEnd_; }
    // Waits for the producer to finish, the read end left open.
    void join();

private:
    int readEnd_ = -1;
    std::thread producer_;
};

// Writes all of length bytes at data into fd; false when the reader went away or a write failed.
bool writeAll(int fd, const void* data, std::size_t length);

}  // namespace zelvo::test
