#pragma once
// zelview.exe --register and --unregister: the per-user file association the installer also
// makes, for the zip's users. .zel opens with zelview; zelview stands in "Open with" for .pcx
// and .png. Everything lives under HKEY_CURRENT_USER\Software\Classes, and unregistering
// takes away only what registering made.
#include <string>

namespace zelview::win32 {

// The key names, named once.
inline constexpr const wchar_t* kBankProgId = L"zeltools.zelbank";
inline constexpr const wchar_t* kPictureProgId = L"zeltools.zelview.picture";
inline constexpr const wchar_t* kAppKey = L"Software\\Classes\\Applications\\zelview.exe";

// Associates the files with the program at `exe`; false, with `error`, when a key cannot be
// written. Another copy's association (one that starts a zelview still there) is left as it
// is, and `note` says so.
bool RegisterFiles(const std::wstring& exe, std::string& error, std::string* note = nullptr);
// Takes the association away when it is the one of the program at `exe`; another copy's (an
// installed zelview, when a portable one unregisters) is left as it is, and `note` says so.
bool UnregisterFiles(const std::wstring& exe, std::string& error, std::string* note = nullptr);

}  // namespace zelview::win32
