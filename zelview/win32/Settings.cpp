#include "zelview/win32/Settings.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "picture/Decimal.h"
#include "platform/win32/Utf16.h"

namespace zelview::win32 {

namespace {
constexpr const wchar_t* kSection = L"zelview";
constexpr const wchar_t* kName = L"zelview.ini";
}  // namespace

CSettings::CSettings(const std::wstring& exe) {
    std::error_code ec;
    const std::filesystem::path portable = std::filesystem::path(exe).parent_path() / kName;
    if (!exe.empty() && std::filesystem::is_regular_file(portable, ec)) {
        m_file = portable.native();
        return;
    }
    wchar_t appData[MAX_PATH] = L"";
    const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    const std::filesystem::path folder = std::filesystem::path(appData) / L"zeltools";
    std::filesystem::create_directories(folder, ec);
    m_file = (folder / kName).native();
}

std::string CSettings::Get(const char* key) const {
    if (m_file.empty()) return {};
    wchar_t value[32768] = L"";
    const DWORD n = ::GetPrivateProfileStringW(kSection, platform::win32::Widen(key).c_str(), L"", value, 32768, m_file.c_str());
    return platform::win32::Narrow(value, n);
}

void CSettings::Set(const char* key, const std::string& value) const {
    if (m_file.empty()) return;
    ::WritePrivateProfileStringW(kSection, platform::win32::Widen(key).c_str(), platform::win32::Widen(value).c_str(), m_file.c_str());
}

namespace {
// "zoom|path*zoom|path…", the most recent first: '|' and '*' stand in no Windows path.
std::vector<std::pair<int, std::string>> Zooms(const std::string& text) {
    std::vector<std::pair<int, std::string>> zooms;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('*', at), text.size());
        const std::string entry = text.substr(at, end - at);
        const std::size_t bar = entry.find('|');
        if (const auto zoom = bar == std::string::npos ? std::nullopt : picture::ParseDecimal(std::string_view(entry).substr(0, bar), 2))
            zooms.emplace_back(static_cast<int>(*zoom), entry.substr(bar + 1));
        at = end + 1;
    }
    return zooms;
}
}  // namespace

std::optional<int> CSettings::ZoomOf(const std::string& path) const {
    for (const auto& [zoom, file] : Zooms(Get("zooms")))
        if (file == path) return zoom;
    return std::nullopt;
}

void CSettings::RememberZoom(const std::string& path, int zoom) const {
    auto zooms = Zooms(Get("zooms"));
    std::erase_if(zooms, [&](const auto& e) { return e.second == path; });
    zooms.insert(zooms.begin(), {zoom, path});
    if (zooms.size() > kMaxZooms) zooms.resize(kMaxZooms);
    std::string text;
    for (const auto& [z, file] : zooms) text += (text.empty() ? "" : "*") + std::to_string(z) + "|" + file;
    Set("zooms", text);
}

}  // namespace zelview::win32
