// The maker's contact details, shown in the About window and in the missing-help message.
// Change them here only.
#pragma once

namespace zelvo {

inline constexpr const char* kMakerEmail = "zelvo@morvane.example";
inline constexpr const char* kMakerWebSite = "http://www.morvane.example/zelvo";

}  // namespace zelvo
