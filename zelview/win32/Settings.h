#pragma once
// zelview's settings on Windows: the last palette, the paint-program command and the recent
// files, in %APPDATA%\zeltools\zelview.ini, or in a zelview.ini beside the program when there
// is one (the portable use from the zip).
#include <cstddef>
#include <optional>
#include <string>

namespace zelview::win32 {

class CSettings {
public:
    // The file in use: beside `exe` when one is there, else under %APPDATA%.
    explicit CSettings(const std::wstring& exe);
    const std::wstring& File() const { return m_file; }
    std::string Get(const char* key) const;
    void Set(const char* key, const std::string& value) const;
    // The zoom a file was last seen at (the last kMaxZooms files), and its keeping.
    std::optional<int> ZoomOf(const std::string& path) const;
    void RememberZoom(const std::string& path, int zoom) const;
    static constexpr std::size_t kMaxZooms = 64;

private:
    std::wstring m_file;
};

}  // namespace zelview::win32
