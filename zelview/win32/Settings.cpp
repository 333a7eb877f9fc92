#include "zelview/win32/Settings.h"

#include <windows.h>

#include <filesystem>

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

}  // namespace zelview::win32
