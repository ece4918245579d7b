// Creating a new folder together with any missing folders above it.
#pragma once

#include <string>

namespace zelvo {

// Creates the folder named by path and every missing folder above it, walking the path's "/"
// separators from the left. Returns true when the last folder of the path was created by this
// call; false for an empty path, a last folder that already exists, or any failure on the way
// (no write access, a file in the way, an invalid name). Never reports more than that.
bool CreateFolderPath(const std::string& path);

}  // namespace zelvo
