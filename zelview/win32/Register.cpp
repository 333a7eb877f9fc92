/*
 * Writes and removes the per-user registry values that tie the file kinds to one copy of the
 * program. Both public functions first ask OthersCommand whether the association starts a
 * different program, and if so they change nothing, fill the note and still return true.
 * Registering then writes the list from Entries one by one, while unregistering takes out single
 * values in the extensions' keys, which other programs share, and whole trees for the program's
 * own keys. Both end by telling the shell that associations changed.
 */
#include "zelview/win32/Register.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <vector>

#include "platform/win32/Utf16.h"

namespace zelview::win32 {

namespace {

const std::wstring kClasses = L"Software\\Classes\\";

// Makes the key, with any parents it lacks, and sets one value in it as a string; a null name sets
// the key's default value. On failure the error names the key.
bool SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value, std::string& error) {
    HKEY h = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS) {
        error = "cannot write the registry key HKEY_CURRENT_USER\\" + platform::win32::Narrow(key);
        return false;
    }
    // The size is in bytes and counts the terminating null, so an empty string is written as 2
    // bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LONG done = ::RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    ::RegCloseKey(h);
    if (done == ERROR_SUCCESS) return true;
    error = "cannot write a value of HKEY_CURRENT_USER\\" + platform::win32::Narrow(key);
    return false;
}

// Gives an empty string when the read fails, as for a missing value or one that is not a string,
// so callers cannot tell those from an empty value.
std::wstring Value(const std::wstring& key, const wchar_t* name) {
    wchar_t buffer[512];
    // RegGetValueW takes the size in bytes, here 1024 for 512 characters, and ends the string with
    // a null itself.
    DWORD size = sizeof buffer;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return {};
    return buffer;
}

// The program's own keys, and where it stands in others'.
struct Entry {
    std::wstring key;
    const wchar_t* name;  // nullptr: the key's default value
    std::wstring value;
};

// Removes `key` when nothing is left in it (a key the registering made, that no other program
// put anything into since).
void RemoveIfEmpty(const std::wstring& key) {
    HKEY h = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
    DWORD subkeys = 0, values = 0;
    const LONG read = ::RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    ::RegCloseKey(h);
    // Both counts matter: RegDeleteKeyW refuses a key with subkeys, but would delete one that
    // still holds values.
    if (read == ERROR_SUCCESS && subkeys == 0 && values == 0) ::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

// The program identifiers come before the extensions that name them, so a registering that stops
// halfway does not leave .zel pointing at an identifier not yet written. In the OpenWithProgids
// and SupportedTypes keys the value's name carries the meaning and its data stays empty.
std::vector<Entry> Entries(const std::wstring& exe) {
    // The quotes keep a path with spaces in one piece, both the program's and the file's put in
    // for %1. OthersCommand builds the same text to recognise our own command, so the two must
    // change together.
    const std::wstring open = L"\"" + exe + L"\" \"%1\"";
    const std::wstring icon = L"\"" + exe + L"\",0";
    return {
        {kClasses + kBankProgId, nullptr, L"ZEL image bank"},
        {kClasses + kBankProgId + L"\\DefaultIcon", nullptr, icon},
        {kClasses + kBankProgId + L"\\shell\\open\\command", nullptr, open},
        {kClasses + kPictureProgId, nullptr, L"Picture in zelview"},
        {kClasses + kPictureProgId + L"\\DefaultIcon", nullptr, icon},
        {kClasses + kPictureProgId + L"\\shell\\open\\command", nullptr, open},
        {kClasses + L".zel", nullptr, kBankProgId},
        {kClasses + L".zel\\OpenWithProgids", kBankProgId, L""},
        {kClasses + L".pcx\\OpenWithProgids", kPictureProgId, L""},
        {kClasses + L".png\\OpenWithProgids", kPictureProgId, L""},
        {std::wstring(kAppKey) + L"\\shell\\open\\command", nullptr, open},
        {std::wstring(kAppKey) + L"\\SupportedTypes", L".zel", L""},
        {std::wstring(kAppKey) + L"\\SupportedTypes", L".pcx", L""},
        {std::wstring(kAppKey) + L"\\SupportedTypes", L".png", L""},
    };
}

// The association's command when it starts another zelview than `exe`, one that is still
// there (a copy removed without unregistering leaves nothing to keep).
std::optional<std::wstring> OthersCommand(const std::wstring& exe, bool evenIfGone) {
    const std::wstring command = Value(kClasses + kBankProgId + L"\\shell\\open\\command", nullptr);
    const std::wstring ours = L"\"" + exe + L"\" \"%1\"";
    // The comparison ignores case, as Windows paths do; no command at all also means there is no
    // other copy.
    if (command.empty() || ::CompareStringOrdinal(command.c_str(), static_cast<int>(command.size()), ours.c_str(), -1, TRUE) == CSTR_EQUAL)
        return std::nullopt;
    if (!evenIfGone && command.size() > 2 && command.front() == L'"') {
        // In "C:\a.exe" "%1" the second quote is at 9, so 8 characters from 1 on give C:\a.exe. A
        // command that does not begin with a quote skips this check and counts as another's.
        const std::wstring program = command.substr(1, command.find(L'"', 1) - 1);
        if (::GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    }
    return command;
}

std::string LeftAsItIs(const std::wstring& command) {
    return "the association is another zelview's (" + platform::win32::Narrow(command) + "); it was left as it is";
}

}  // namespace

bool RegisterFiles(const std::wstring& exe, std::string& error, std::string* note) {
    // Another copy's association stays, as long as that copy is there.
    if (const auto other = OthersCommand(exe, false)) {
        // Leaving the other copy alone counts as success; the note is the only sign of it, and a
        // caller may pass null for it.
        if (note) *note = LeftAsItIs(*other);
        return true;
    }
    // Stops at the first value that cannot be written; those before it stay, and another run
    // writes them again.
    for (const Entry& e : Entries(exe))
        if (!SetValue(e.key, e.name, e.value, error)) return false;
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return true;
}

bool UnregisterFiles(const std::wstring& exe, std::string& error, std::string* note) {
    // Another copy's association stays: only the one that starts `exe` is ours to take away.
    if (const auto other = OthersCommand(exe, true)) {
        // Here even a command whose program is gone counts as another's, whereas registering would
        // replace it.
        if (note) *note = LeftAsItIs(*other);
        return true;
    }
    // Our values in the extensions' keys, and .zel's default only while it is still ours.
    const std::pair<std::wstring, const wchar_t*> values[] = {
        {kClasses + L".zel\\OpenWithProgids", kBankProgId},
        {kClasses + L".pcx\\OpenWithProgids", kPictureProgId},
        {kClasses + L".png\\OpenWithProgids", kPictureProgId},
    };
    // The results are not looked at, so a value already gone does not stop the rest.
    for (const auto& [key, name] : values) {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), name);
        RemoveIfEmpty(key);
    }
    if (Value(kClasses + L".zel", nullptr) == kBankProgId) ::RegDeleteKeyValueW(HKEY_CURRENT_USER, (kClasses + L".zel").c_str(), nullptr);
    // This has to follow the loop: .zel is removed only once its OpenWithProgids subkey has gone,
    // and only if other programs left nothing in it.
    RemoveIfEmpty(kClasses + L".zel");
    for (const std::wstring& key : {kClasses + kBankProgId, kClasses + kPictureProgId, std::wstring(kAppKey)}) {
        const LONG done = ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
        // A key that is not there is as good as removed, so unregistering twice succeeds.
        if (done != ERROR_SUCCESS && done != ERROR_FILE_NOT_FOUND) {
            error = "cannot remove the registry key HKEY_CURRENT_USER\\" + platform::win32::Narrow(key);
            return false;
        }
    }
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return true;
}

}  // namespace zelview::win32
