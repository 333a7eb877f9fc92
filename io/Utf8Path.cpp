/*
 * Converts file names between UTF-8 strings and filesystem paths: through UTF-16 on Windows, where
 * that is a path's native form, and elsewhere by handing the bytes through unchanged both ways.
 */
#include "io/Utf8Path.h"

#ifdef _WIN32
#include "platform/win32/Utf16.h"
#endif

namespace tool {

#ifdef _WIN32

std::filesystem::path PathFromUtf8(std::string_view name) {
    return std::filesystem::path(platform::win32::Widen(std::string(name)));
}

std::string Utf8FromPath(const std::filesystem::path& path) { return platform::win32::Narrow(path.native()); }

#else

std::filesystem::path PathFromUtf8(std::string_view name) { return std::filesystem::path(name); }
std::string Utf8FromPath(const std::filesystem::path& path) { return path.native(); }

#endif

}  // namespace tool
