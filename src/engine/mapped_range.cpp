#include "engine/mapped_range.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/crc32.h"

namespace zelvo {

namespace {

// Large enough that mapping costs little per byte, small enough to keep memory flat.
constexpr std::int64_t kWindowBytes = 4 << 20;

// Where a checksum of mapped bytes jumps back to when one of its pages has vanished, and the
// bytes it covers; set only while this thread checksums a mapping.
thread_local sigjmp_buf* tEscape = nullptr;
thread_local std::uintptr_t tGuardedStart = 0;
thread_local std::uintptr_t tGuardedEnd = 0;

void onBusError(int signal, siginfo_t* info, void*) {
    auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (tEscape != nullptr && address >= tGuardedStart && address < tGuardedEnd) siglongjmp(*tEscape, 1);
    // Not a page of the guarded bytes: the default action takes it when the access repeats.
    std::signal(signal, SIG_DFL);
}

// Continues crc over mapped bytes with SIGBUS caught, the previous handler restored afterwards.
// Out of line so that nothing with a destructor lives between sigsetjmp and the jump.
[[gnu::noinline]] MappedRange::Outcome crcCatchingBusError(const unsigned char* bytes, std::size_t length,
                                                           std::uint32_t& crc) {
    struct sigaction guard {};
    struct sigaction previous {};
    guard.sa_sigaction = onBusError;
    guard.sa_flags = SA_SIGINFO;
    sigemptyset(&guard.sa_mask);
    if (::sigaction(SIGBUS, &guard, &previous) != 0) return MappedRange::Outcome::refused;
    // The signal mask is not saved (a system call per checksum); the jump leaves SIGBUS
    // blocked, as it is while the handler runs, and the failure path unblocks it.
    sigjmp_buf escape;
    volatile bool finished = false;
    if (sigsetjmp(escape, 0) == 0) {
        tGuardedStart = reinterpret_cast<std::uintptr_t>(bytes);
        tGuardedEnd = tGuardedStart + length;
        tEscape = &escape;
        crc = crc32Update(crc, bytes, length);
        finished = true;
    }
    tEscape = nullptr;
    ::sigaction(SIGBUS, &previous, nullptr);
    if (!finished) {
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        ::sigprocmask(SIG_UNBLOCK, &bus, nullptr);
    }
    return finished ? MappedRange::Outcome::done : MappedRange::Outcome::shortened;
}

}  // namespace

MappedRange::MappedRange(const OpenFile& file, std::int64_t offset, std::int64_t length)
    : fd_(file.fd()), rangeEnd_(offset + length), refused_(offset < 0) {}

MappedRange::~MappedRange() { unmap(); }

MappedRange::Outcome MappedRange::checksum(std::int64_t offset, std::size_t length, std::uint32_t& crc,
                                           const unsigned char*& bytes) {
    if (!cover(offset, length)) return Outcome::refused;
    bytes = window_ + (offset - windowOffset_);
    return crcCatchingBusError(bytes, length, crc);
}

bool MappedRange::fileStillHoldsRange() const {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 && static_cast<std::int64_t>(info.st_size) >= rangeEnd_;
}

bool MappedRange::cover(std::int64_t offset, std::size_t length) {
    auto end = offset + static_cast<std::int64_t>(length);
    if (window_ != nullptr && offset >= windowOffset_ &&
        end <= windowOffset_ + static_cast<std::int64_t>(windowLength_))
        return true;
    unmap();
    if (refused_) return false;
    static const std::int64_t page = ::sysconf(_SC_PAGESIZE);
    std::int64_t start = offset - offset % page;
    std::int64_t windowEnd = std::max(end, std::min(start + kWindowBytes, rangeEnd_));
    auto windowLength = static_cast<std::size_t>(windowEnd - start);
    // Populating maps the pages, already in the page cache, in one call rather than a fault each.
    void* mapped = ::mmap(nullptr, windowLength, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) {
        refused_ = true;
        return false;
    }
    used_ = true;
    window_ = static_cast<unsigned char*>(mapped);
    windowOffset_ = start;
    windowLength_ = windowLength;
    return true;
}

void MappedRange::unmap() {
    if (window_ != nullptr) ::munmap(window_, windowLength_);
    window_ = nullptr;
}

}  // namespace zelvo
