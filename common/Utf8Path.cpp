/*
 * Converts between UTF-8 names and filesystem paths: through UTF-16 on Windows, and byte for byte
 * elsewhere.
 */
#include "common/Utf8Path.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tool {

#ifdef _WIN32

std::filesystem::path PathFromUtf8(std::string_view name) {
    // The Windows call treats a length of zero as an error, so an empty name is answered first.
    if (name.empty()) return {};
    const int size = static_cast<int>(name.size());
    // The first call only measures. As the length is passed explicitly, no terminator is counted,
    // and the string gets exactly that many units.
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, name.data(), size, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, name.data(), size, w.data(), wide);
    return std::filesystem::path(w);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::wstring& w = path.native();
    if (w.empty()) return {};
    const int size = static_cast<int>(w.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), size, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), size, s.data(), bytes, nullptr, nullptr);
    return s;
}

#else

std::filesystem::path PathFromUtf8(std::string_view name) { return std::filesystem::path(name); }
std::string Utf8FromPath(const std::filesystem::path& path) { return path.native(); }

#endif

}  // namespace tool
