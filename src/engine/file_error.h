// A file-system failure as a value: what was being done, to which path, and the system's
// reason (errno). The Spanish sentence is composed once, where the failure reaches the user.
#pragma once

#include <optional>
#include <string>

namespace zelvo {

struct FileError {
    enum class Action { open, notRegular, create, replace, read, shortened, write, close, remove, lock };

    Action action;
    std::string path;
    int number = 0;  // errno; 0 when the system gave no reason (a file that ended early)

    // "No se puede escribir el archivo [x.3]: No queda espacio en el dispositivo" and the like.
    std::string text() const;
};

// Nothing when the call succeeded.
using FileResult = std::optional<FileError>;

// The system's reason for errno value number, in Spanish.
std::string SystemReason(int number);

}  // namespace zelvo
