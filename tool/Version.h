#pragma once
// The version every program reports, the same as the project's.

namespace tool {

inline constexpr const char* kVersion = "1.0.0.1";

}  // namespace tool
