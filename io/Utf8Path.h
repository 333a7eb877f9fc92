#pragma once
// File names are UTF-8 strings throughout. A std::filesystem::path made from a plain string
// would read it in the system's narrow code page on Windows; these read and write UTF-8 on
// every system.
#include <filesystem>
#include <string>
#include <string_view>

namespace tool {

// A name that is not valid UTF-8 keeps its bytes on POSIX systems; on Windows each bad
// byte becomes U+FFFD (no such file can exist there, so opening it fails as it should).
std::filesystem::path PathFromUtf8(std::string_view name);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace tool
