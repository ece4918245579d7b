// A folder in which nothing can be created while the object lives.
#pragma once

#include <string>

namespace zelvo::test {

// Modes do not bind root, so for root the folder is bind-mounted onto itself read-only; for
// anyone else it gets mode 0500. active() is false where root cannot mount (then skip).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool active() const { return active_; }

private:
    std::string folder_;
    bool mounted_ = false;
    bool active_ = false;
};

}  // namespace zelvo::test
