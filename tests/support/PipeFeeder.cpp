#include "support/PipeFeeder.h"

#include <fcntl.h>

#include <csignal>
#include <pthread.h>
#include <stdexcept>
#include <unistd.h>

namespace zelvo::test {

PipeFeeder::PipeFeeder(std::function<void(int writeEnd)> produce) {
    int ends[2];
    // Not inherited by a program the test starts: only the end it is handed may stay open there.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    readEnd_ = ends[0];
    const int writeEnd = ends[1];
    producer_ = std::thread([writeEnd, produce = std::move(produce)] {
        // SIGPIPE for a write into a pipe without a reader goes to the writing thread: blocked
        // here, the write fails with EPIPE instead.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        produce(writeEnd);
        ::close(writeEnd);
    });
}

PipeFeeder::PipeFeeder(const std::vector<std::uint8_t>& bytes)
    : PipeFeeder([&bytes](int fd) { writeAll(fd, bytes.data(), bytes.size()); }) {}

PipeFeeder::~PipeFeeder() {
    if (readEnd_ >= 0) ::close(readEnd_);
    join();
}

void PipeFeeder::join() {
    if (producer_.joinable()) producer_.join();
}

bool writeAll(int fd, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        const ssize_t put = ::write(fd, bytes, length);
        if (put <= 0) return false;
        bytes += put;
        length -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace zelvo::test
