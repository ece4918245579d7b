#include "engine/create_folder_path.h"

#include <sys/stat.h>

namespace zelvo {
namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

}  // namespace

bool CreateFolderPath(const std::string& path) {
    if (path.empty()) return false;
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        // The prefix up to and including this separator; "/" itself always exists.
        std::string prefix = path.substr(0, slash + 1);
        if (!isFolder(prefix) && !makeFolder(path.substr(0, slash))) return false;
    }
    // Deliberately not checked first: a folder that already exists is not "created".
    return makeFolder(path);
}

}  // namespace zelvo
