#include "zelview/win32/Settings.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/Utf16.h"

namespace zelview::win32 {

namespace {
constexpr const wchar_t* kSection = L"zelview";
constexpr const wchar_t* kName = L"zelview.ini";
constexpr DWORD kLongestValue = 32768;

// Windows writes a profile file in UTF-16 only where the file already starts with its byte
// order mark; else in the ANSI code page, where a name outside it comes back as '?'. A new
// file is made with the mark, and one in the code page (an older zelview's) is turned into
// UTF-16 once, read in that code page.
void MakeUtf16(const std::wstring& file) {
    std::vector<char> bytes;
    {
        std::ifstream in(std::filesystem::path(file), std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) return;
    std::wstring text;
    if (!bytes.empty() && bytes.size() < (1u << 24)) {
        const int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
        if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    }
    std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(0xFF)).put(static_cast<char>(0xFE));
    for (const wchar_t c : text) out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>((c >> 8) & 0xFF));
}
}  // namespace

CIniStore::CIniStore(const std::wstring& exe) {
    std::error_code ec;
    const std::filesystem::path portable = std::filesystem::path(exe).parent_path() / kName;
    if (!exe.empty() && std::filesystem::is_regular_file(portable, ec)) {
        m_file = portable.native();
    } else {
        wchar_t appData[MAX_PATH] = L"";
        const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return;
        const std::filesystem::path folder = std::filesystem::path(appData) / L"zeltools";
        std::filesystem::create_directories(folder, ec);
        m_file = (folder / kName).native();
    }
    MakeUtf16(m_file);
}

std::string CIniStore::Get(const std::string& key) const {
    if (m_file.empty()) return {};
    std::wstring value(kLongestValue, L'\0');
    const DWORD n = ::GetPrivateProfileStringW(kSection, platform::win32::Widen(key).c_str(), L"", value.data(), kLongestValue, m_file.c_str());
    return platform::win32::Narrow(value.data(), n);
}

void CIniStore::Set(const std::string& key, const std::string& value) {
    if (m_file.empty()) return;
    ::WritePrivateProfileStringW(kSection, platform::win32::Widen(key).c_str(), platform::win32::Widen(value).c_str(), m_file.c_str());
}

}  // namespace zelview::win32
