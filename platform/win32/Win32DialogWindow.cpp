#include "platform/win32/Win32DialogWindow.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

// windows.h names its ANSI/wide pairs with macros; the window services keep their own names.
#undef MessageBox

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/win32/Utf16.h"

namespace platform::win32 {

namespace {

HWND W(void* h) { return static_cast<HWND>(h); }

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CWin32DialogWindow*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CWin32DialogWindow*>(lParam);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    }
    if (!self) return FALSE;
    return self->Handle(hwnd, message, wParam, lParam);
}

// An icon of the given size from our pixels: a 32-bit colour bitmap with its alpha, and a
// mask that the alpha makes redundant.
HICON MakeIcon(const IconSet& icons, int size) {
    const IconImage* best = nullptr;
    for (const auto& img : icons.images)
        if (!best || std::abs(img.size - size) < std::abs(best->size - size)) best = &img;
    if (!best || best->size <= 0) return nullptr;
    BITMAPV5HEADER bi{};
    bi.bV5Size = sizeof bi;
    bi.bV5Width = best->size;
    bi.bV5Height = -best->size;  // top-down, as our rows are
    bi.bV5Planes = 1;
    bi.bV5BitCount = 32;
    bi.bV5Compression = BI_BITFIELDS;
    bi.bV5RedMask = 0x00FF0000;
    bi.bV5GreenMask = 0x0000FF00;
    bi.bV5BlueMask = 0x000000FF;
    bi.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC dc = ::GetDC(nullptr);
    HBITMAP colour = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, dc);
    if (!colour) return nullptr;
    std::memcpy(bits, best->argb.data(), best->argb.size() * sizeof(std::uint32_t));
    HBITMAP mask = ::CreateBitmap(best->size, best->size, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(colour);
    return icon;
}

// "ZEL Files (*.zel)|*.zel|All Files (*.*)|*.*||" as the open-file dialog takes it: the same
// pairs, each part ending in a null character, the list ending in two.
std::wstring FilterPairs(const std::string& filter) {
    std::wstring w = Widen(filter);
    for (auto& c : w)
        if (c == L'|') c = L'\0';
    if (w.size() < 2 || w[w.size() - 1] != L'\0' || w[w.size() - 2] != L'\0') w.append(2, L'\0');
    return w;
}

// A label is as wide as its text needs: the font the system gives for the template's font
// may be wider than the one the template was measured with.
void WidenLabels(HWND dialog) {
    HDC dc = ::GetDC(dialog);
    HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(dialog, WM_GETFONT, 0, 0)));
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = L"";
        ::GetClassNameW(child, cls, 16);
        if (::GetDlgCtrlID(child) != -1 || ::lstrcmpiW(cls, L"Static") != 0) continue;
        const std::wstring text = Widen(WindowText(child));
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        RECT rect{};
        ::GetWindowRect(child, &rect);
        if (extent.cx > rect.right - rect.left)
            ::SetWindowPos(child, nullptr, 0, 0, extent.cx, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(dialog, dc);
}

}  // namespace

CWin32DialogWindow::CWin32DialogWindow(const DialogTemplate& tmpl, IDialogEvents& events, void* owner)
    : m_template(tmpl), m_events(events), m_owner(owner) {}

CWin32DialogWindow::~CWin32DialogWindow() {
    if (m_bigIcon) ::DestroyIcon(static_cast<HICON>(m_bigIcon));
    if (m_smallIcon) ::DestroyIcon(static_cast<HICON>(m_smallIcon));
}

bool CWin32DialogWindow::IsOurDialog(void* hwnd) {
    return ::GetWindowLongPtrW(W(hwnd), DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProc);
}

int CWin32DialogWindow::Run() {
    const std::vector<std::uint32_t> bytes = BuildDialogTemplate(m_template);
    const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr),
                                                     reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), W(m_owner),
                                                     DialogProc, reinterpret_cast<LPARAM>(this));
    m_hwnd = nullptr;
    return static_cast<int>(result);
}

void* CWin32DialogWindow::Item(int id) const { return m_hwnd ? ::GetDlgItem(W(m_hwnd), id) : nullptr; }

// Centred over the owner, or on the work area of the screen for the main dialog.
void CWin32DialogWindow::Center() {
    RECT area{}, rect{};
    if (m_owner && ::IsWindowVisible(W(m_owner))) {
        ::GetWindowRect(W(m_owner), &area);
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    ::GetWindowRect(W(m_hwnd), &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    ::SetWindowPos(W(m_hwnd), nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::intptr_t CWin32DialogWindow::Handle(void* hwnd, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            m_hwnd = hwnd;
            WidenLabels(W(hwnd));
            Center();
            ::DragAcceptFiles(W(hwnd), TRUE);
            m_inInit = true;
            m_events.OnInitDialog(*this);
            m_inInit = false;
            // TRUE: the dialog manager gives the focus to the first tab stop.
            return m_focusSetInInit ? FALSE : TRUE;
        }
        case WM_COMMAND: {
            if (m_ended) return TRUE;
            const int id = LOWORD(wParam);
            const unsigned code = HIWORD(wParam);
            if (code == EN_KILLFOCUS) {
                m_events.OnKillFocus(id);
            } else if (code == BN_CLICKED) {  // also Enter (IDOK) and Escape (IDCANCEL)
                m_events.OnCommand(id);
            }
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code != UDN_DELTAPOS || m_ended) return FALSE;
            const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
            const int answer = m_events.OnDeltaPos(static_cast<int>(header->idFrom), step->iPos, step->iDelta);
            ::SetWindowLongPtrW(W(hwnd), DWLP_MSGRESULT, answer);
            return TRUE;
        }
        case WM_SYSCOMMAND: {
            m_defaultSysCommand = false;
            m_events.OnSysCommand(static_cast<unsigned>(wParam));
            // FALSE: the system does what the command means (move, close, ...).
            return m_defaultSysCommand ? FALSE : TRUE;
        }
        case WM_HELP:
            m_events.OnHelp();
            return TRUE;
        case WM_DROPFILES: {
            const auto drop = reinterpret_cast<HDROP>(wParam);
            const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
            std::wstring name(length + 1, L'\0');
            const UINT got = ::DragQueryFileW(drop, 0, name.data(), length + 1);
            ::DragFinish(drop);
            if (got > 0 && !m_ended) m_events.OnDropFile(Narrow(name.data(), got));
            return TRUE;
        }
        default: return FALSE;
    }
}

std::string CWin32DialogWindow::GetText(int id) const { return WindowText(W(Item(id))); }

void CWin32DialogWindow::SetText(int id, const std::string& text) {
    HWND item = W(Item(id));
    if (!item) return;
    // The focused edit whose whole text was selected keeps the whole new text selected.
    DWORD start = 0, end = 0;
    ::SendMessageW(item, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool wholeSelected = ::GetFocus() == item && start == 0 &&
                               end == static_cast<DWORD>(::GetWindowTextLengthW(item));
    ::SetWindowTextW(item, Widen(text).c_str());
    if (wholeSelected) ::SendMessageW(item, EM_SETSEL, 0, -1);
}

void CWin32DialogWindow::SetLimitText(int id, std::size_t limit) {
    ::SendMessageW(W(Item(id)), EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

int CWin32DialogWindow::GetFocus() const {
    HWND focus = ::GetFocus();
    if (!focus || !m_hwnd || ::GetParent(focus) != W(m_hwnd)) return kNoControl;
    return ::GetDlgCtrlID(focus);
}

void CWin32DialogWindow::SetFocus(int id) {
    if (m_inInit) m_focusSetInInit = true;
    ::SetFocus(W(Item(id)));
}

void CWin32DialogWindow::SelectAll(int id) { ::SendMessageW(W(Item(id)), EM_SETSEL, 0, -1); }

void CWin32DialogWindow::SetUpDownRange(int id, int lower, int upper) {
    // The 32-bit form: an upper bound above 32767 stays above the lower one (the 16-bit
    // message would read it as negative and turn the arrows round).
    ::SendMessageW(W(Item(id)), UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

int CWin32DialogWindow::MessageBox(const MessageBoxSpec& spec) {
    UINT type = MB_OK;
    if (spec.icon == BoxIcon::Exclamation) type |= MB_ICONEXCLAMATION;
    if (spec.icon == BoxIcon::Information) type |= MB_ICONINFORMATION;
    return ::MessageBoxW(W(m_hwnd), Widen(spec.text).c_str(), Widen(spec.caption).c_str(), type);
}

std::optional<std::string> CWin32DialogWindow::OpenFile(const FileDialogSpec& spec) {
    const std::wstring filter = FilterPairs(spec.filter);
    const std::wstring extension = Widen(spec.defaultExtension);
    wchar_t name[MAX_PATH] = L"";  // 260 characters, no initial name
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = W(m_hwnd);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The read-only box is shown, a name that does not exist is accepted (the check then
    // says "File not found"), and a choice moves the current folder to the file's folder.
    ofn.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!::GetOpenFileNameW(&ofn)) return std::nullopt;
    return Narrow(name, ::wcsnlen(name, MAX_PATH));
}

int CWin32DialogWindow::RunModal(const DialogTemplate& tmpl, IDialogEvents& events) {
    CWin32DialogWindow child(tmpl, events, m_hwnd);
    return child.Run();
}

void CWin32DialogWindow::AppendSystemMenu(unsigned command, const std::string& text) {
    HMENU menu = ::GetSystemMenu(W(m_hwnd), FALSE);
    if (!menu) return;
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, command, Widen(text).c_str());
}

void CWin32DialogWindow::DefaultSysCommand(unsigned) { m_defaultSysCommand = true; }

void CWin32DialogWindow::SetIcon(const IconSet& icon) {
    HICON large = MakeIcon(icon, ::GetSystemMetrics(SM_CXICON));
    HICON little = MakeIcon(icon, ::GetSystemMetrics(SM_CXSMICON));
    ::SendMessageW(W(m_hwnd), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    ::SendMessageW(W(m_hwnd), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little));
    if (m_bigIcon) ::DestroyIcon(static_cast<HICON>(m_bigIcon));
    if (m_smallIcon) ::DestroyIcon(static_cast<HICON>(m_smallIcon));
    m_bigIcon = large;
    m_smallIcon = little;
}

void CWin32DialogWindow::EndDialog(int result) {
    m_ended = true;
    ::EndDialog(W(m_hwnd), result);
}

}  // namespace platform::win32
