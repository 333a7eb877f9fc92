/*
 * Shows the system's open, save or folder dialog and returns the file-system paths chosen. AskFile
 * makes the dialog, sets its options, file types and extra controls, shows it, and only then reads
 * the answers. The request is also an output: once the dialog is accepted, the filter, the
 * read-only tick and the base name are written back into it. An empty result can mean a cancel or
 * a failure, and the optional flag tells whether the dialog could be made at all.
 */
#include "zelview/win32/ItemDialogs.h"

#include <shobjidl.h>

namespace zelview::win32 {

namespace {

constexpr DWORD kReadOnlyId = 1, kBaseNameGroup = 2, kBaseNameId = 3;

// COM on this thread for as long as the dialog needs it.
class CComUse {
public:
    // S_FALSE, for a thread that already has COM, counts as success and needs its own
    // CoUninitialize. A thread set up in another mode gives a failure, and then none is owed.
    CComUse() : m_ok(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~CComUse() {
        if (m_ok) ::CoUninitialize();
    }
    CComUse(const CComUse&) = delete;
    CComUse& operator=(const CComUse&) = delete;

private:
    bool m_ok;
};

// A COM pointer released on every way out.
template <class T>
class CCom {
public:
    CCom() = default;
    ~CCom() {
        if (m_p) m_p->Release();
    }
    CCom(const CCom&) = delete;
    CCom& operator=(const CCom&) = delete;
    // Writes over the pointer without releasing it, so it is for an empty holder only.
    T** Out() { return &m_p; }
    void** OutVoid() { return reinterpret_cast<void**>(&m_p); }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

std::wstring PathOf(IShellItem* item) {
    PWSTR name = nullptr;
    // An item with no file-system path gives an empty string, which the callers leave out.
    if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return {};
    std::wstring path = name;
    ::CoTaskMemFree(name);
    return path;
}

}  // namespace

std::vector<std::wstring> AskFile(HWND owner, FileAsk& ask, bool* failed) {
    if (failed) *failed = true;
    // Declared before every COM pointer, so it is destroyed after them and the last Release comes
    // before CoUninitialize.
    const CComUse com;
    const bool save = ask.kind == FileAsk::Kind::kSave;
    CCom<IFileDialog> dialog;
    // Both interfaces derive from IFileDialog, so either can be held through the one pointer type.
    if (FAILED(::CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  save ? IID_IFileSaveDialog : IID_IFileOpenDialog, dialog.OutVoid())))
        return {};
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
    if (save) options |= FOS_OVERWRITEPROMPT;
    else options |= FOS_FILEMUSTEXIST;
    if (ask.kind == FileAsk::Kind::kOpenMany) options |= FOS_ALLOWMULTISELECT;
    // Takes back the file-must-exist flag set just above; the path itself must still exist.
    if (ask.kind == FileAsk::Kind::kFolder) options = (options & ~FOS_FILEMUSTEXIST) | FOS_PICKFOLDERS;
    dialog->SetOptions(options);
    dialog->SetTitle(ask.title.c_str());
    std::vector<COMDLG_FILTERSPEC> specs;
    // The specs only point into the request's strings, which stay unchanged while they are used.
    for (const FileFilter& f : ask.filters) specs.push_back({f.name.c_str(), f.patterns.c_str()});
    if (!specs.empty() && ask.kind != FileAsk::Kind::kFolder) {
        dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        // The index counts from 1, so 1 is the first filter, and it needs the types set first.
        dialog->SetFileTypeIndex(ask.filter);
    }
    if (!ask.extension.empty()) dialog->SetDefaultExtension(ask.extension.c_str());
    if (!ask.folder.empty()) {
        // A start folder that cannot be resolved is passed over, and the dialog opens where it
        // otherwise would.
        CCom<IShellItem> folder;
        if (SUCCEEDED(::SHCreateItemFromParsingName(ask.folder.c_str(), nullptr, IID_IShellItem, folder.OutVoid())))
            dialog->SetFolder(folder.Get());
    }
    if (!ask.name.empty()) dialog->SetFileName(ask.name.c_str());
    CCom<IFileDialogCustomize> custom;
    // Asked for only when an extra control is wanted; otherwise the pointer stays null and the
    // reading after Show is skipped.
    if ((ask.readOnly || ask.baseName) && SUCCEEDED(dialog->QueryInterface(IID_IFileDialogCustomize, custom.OutVoid()))) {
        if (ask.readOnly) custom->AddCheckButton(kReadOnlyId, kReadOnlyLabel, *ask.readOnly);
        if (ask.baseName) {
            custom->StartVisualGroup(kBaseNameGroup, kBaseNameLabel);
            custom->AddEditBox(kBaseNameId, ask.baseName->c_str());
            custom->EndVisualGroup();
        }
    }
    if (failed) *failed = false;
    if (FAILED(dialog->Show(owner))) return {};  // cancelled
    std::vector<std::wstring> paths;
    if (ask.kind == FileAsk::Kind::kOpenMany) {
        CCom<IFileOpenDialog> open;
        CCom<IShellItemArray> items;
        DWORD count = 0;
        // GetResult does not serve a multiple selection, so the open dialog's own interface gives
        // the array. If a step fails, no paths are added.
        if (SUCCEEDED(dialog->QueryInterface(IID_IFileOpenDialog, open.OutVoid())) && SUCCEEDED(open->GetResults(items.Out())) &&
            SUCCEEDED(items->GetCount(&count)))
            for (DWORD i = 0; i < count; ++i) {
                CCom<IShellItem> item;
                if (SUCCEEDED(items->GetItemAt(i, item.Out())))
                    if (std::wstring path = PathOf(item.Get()); !path.empty()) paths.push_back(std::move(path));
            }
    } else {
        CCom<IShellItem> item;
        if (SUCCEEDED(dialog->GetResult(item.Out())))
            if (std::wstring path = PathOf(item.Get()); !path.empty()) paths.push_back(std::move(path));
    }
    UINT chosen = 0;
    // 0 would mean no type was chosen, and the caller's filter is then kept.
    if (SUCCEEDED(dialog->GetFileTypeIndex(&chosen)) && chosen > 0) ask.filter = chosen;
    if (custom) {
        if (ask.readOnly) {
            BOOL checked = FALSE;
            // If the state cannot be read, the request keeps the value it came with.
            if (SUCCEEDED(custom->GetCheckButtonState(kReadOnlyId, &checked))) ask.readOnly = checked != FALSE;
        }
        if (ask.baseName) {
            WCHAR* text = nullptr;
            if (SUCCEEDED(custom->GetEditBoxText(kBaseNameId, &text)) && text) {
                // Copied before the dialog's buffer is freed.
                ask.baseName = text;
                ::CoTaskMemFree(text);
            }
        }
    }
    return paths;
}

}  // namespace zelview::win32
