// The file a running join rebuilds has no name until every check passed; tests find it among
// the process's open files to know how far the copy is.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace zelvo::test {

// /proc/<pid>/fd/<n> of the unnamed file the process holds open in folder; empty when none.
std::string rebuiltWhileJoining(pid_t pid, const std::string& folder);

// The bytes this process's join has written so far into folder, or -1 when none is running.
std::int64_t bytesJoinedSoFar(const std::string& folder);

}  // namespace zelvo::test
