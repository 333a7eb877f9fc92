#pragma once
// The dialog window on Windows: a real dialog made from our template as an in-memory
// DLGTEMPLATEEX, with the system's EDIT, BUTTON and STATIC controls and comctl32's up-down
// control, run modally by DialogBoxIndirectParamW. The notifications reach the dialog as
// Windows sends them: EN_KILLFOCUS (also while a box is shown), UDN_DELTAPOS before a step,
// BN_CLICKED, WM_SYSCOMMAND, WM_HELP and WM_DROPFILES. Texts are UTF-8 here and UTF-16 at the
// system's interfaces. This header includes no Windows header: windows.h's macros
// (MessageBox, IDOK) would rename the window services.
#include <cstdint>
#include <vector>

#include "platform/Window.h"

namespace platform::win32 {

// The template's bytes as DialogBoxIndirectParamW takes them (DWORD-aligned, in a vector of
// DWORDs so that the start is aligned too).
std::vector<std::uint32_t> BuildDialogTemplate(const DialogTemplate& tmpl);

class CWin32DialogWindow : public IDialogWindow {
public:
    // owner: the HWND of the window that owns this one (nullptr for the main dialog).
    CWin32DialogWindow(const DialogTemplate& tmpl, IDialogEvents& events, void* owner = nullptr);
    ~CWin32DialogWindow() override;
    CWin32DialogWindow(const CWin32DialogWindow&) = delete;
    CWin32DialogWindow& operator=(const CWin32DialogWindow&) = delete;

    // Shows the dialog and returns its result once it has been closed (-1 if it could not be
    // made).
    int Run();
    void* Hwnd() const { return m_hwnd; }
    // Whether a window is a dialog of this class (and not a box or a system dialog).
    static bool IsOurDialog(void* hwnd);

    // --- IDialogWindow ---
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    void SetLimitText(int id, std::size_t limit) override;
    int GetFocus() const override;
    void SetFocus(int id) override;
    void SelectAll(int id) override;
    void SetUpDownRange(int id, int lower, int upper) override;
    int MessageBox(const MessageBoxSpec& spec) override;
    std::optional<std::string> OpenFile(const FileDialogSpec& spec) override;
    int RunModal(const DialogTemplate& tmpl, IDialogEvents& events) override;
    void AppendSystemMenu(unsigned command, const std::string& text) override;
    void DefaultSysCommand(unsigned command) override;
    void SetIcon(const IconSet& icon) override;
    void EndDialog(int result) override;

    // The dialog procedure's work (public for the procedure, which is a plain function).
    std::intptr_t Handle(void* hwnd, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    void* Item(int id) const;
    void Center();

    DialogTemplate m_template;
    IDialogEvents& m_events;
    void* m_owner;
    void* m_hwnd = nullptr;
    void* m_bigIcon = nullptr;
    void* m_smallIcon = nullptr;
    bool m_ended = false;
    bool m_inInit = false;
    bool m_focusSetInInit = false;
    bool m_defaultSysCommand = false;
};

}  // namespace platform::win32
