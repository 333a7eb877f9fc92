#pragma once
// The system's common item dialogs (IFileOpenDialog, IFileSaveDialog): files to open or save,
// or a folder, with the kinds of file as filters and controls of our own in the dialog ("Open
// as read-only", an export's base name).
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zelview::win32 {

struct FileFilter {
    std::wstring name;      // "ZEL banks (*.zel)"
    std::wstring patterns;  // "*.zel;*.ZEL"
};

struct FileAsk {
    enum class Kind { kOpen, kOpenMany, kSave, kFolder } kind = Kind::kOpen;
    std::wstring title;
    std::vector<FileFilter> filters;
    unsigned filter = 1;     // the filter chosen, from 1; the one chosen after
    std::wstring extension;  // a save's default extension, without its dot
    std::wstring folder;     // where it starts; empty: where the system chooses
    std::wstring name;       // the name offered
    // A check box "Open as read-only", checked as it says; as the user left it after.
    std::optional<bool> readOnly;
    // A field for an export's base name, holding it; as the user left it after.
    std::optional<std::wstring> baseName;
};

// The paths chosen, none when cancelled (or when the dialog cannot be made: `failed`).
std::vector<std::wstring> AskFile(HWND owner, FileAsk& ask, bool* failed = nullptr);

// The labels of our own controls, for the tests that find them.
inline constexpr const wchar_t* kReadOnlyLabel = L"Open as read-only";
inline constexpr const wchar_t* kBaseNameLabel = L"Base name (at most 4 letters, digits or _):";

}  // namespace zelview::win32
