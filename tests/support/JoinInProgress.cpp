/*
 * Finds the unnamed file a running join rebuilds by scanning a process's open descriptors under
 * /proc, and reads that file's size as the bytes joined so far.
 */
#include "support/JoinInProgress.h"

#include <unistd.h>

#include <filesystem>

namespace zelvo::test {

std::string rebuiltWhileJoining(pid_t pid, const std::string& folder) {
    std::error_code ignored;
    const std::filesystem::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, ignored)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        // Only a target under folder that ends in " (deleted)", the kernel's mark for a file
        // without a name, counts; the first match wins.
        if (target.starts_with(folder) && target.ends_with(" (deleted)")) return entry.path().string();
    }
    return "";
}

std::int64_t bytesJoinedSoFar(const std::string& folder) {
    const std::string file = rebuiltWhileJoining(::getpid(), folder);
    std::error_code failed;
    const auto size = file.empty() ? 0 : std::filesystem::file_size(file, failed);
    return file.empty() || failed ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace zelvo::test
