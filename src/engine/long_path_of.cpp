/*
 * Turns a command-line path into an absolute one when it names something.
 */
#include "engine/long_path_of.h"

#include <filesystem>
#include <system_error>

namespace zelvo {

std::string LongPathOf(const std::string& path) {
    if (path.empty()) return "";
    std::error_code error;
    // A failed existence check counts as nothing found.
    if (!std::filesystem::exists(path, error) || error) return "";
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return "";
    return absolute.string();
}

}  // namespace zelvo
