/*
 * Builds a dialog's frame in memory with no items, then measures and places its controls in that
 * dialog's own font. CDialogParts keeps a device context with the font selected from construction
 * to destruction, and its text measures read from it, while dialog units go through MapDialogRect.
 * A derived layout adds controls with Make and Buttons, passes the height it used to Fit, and
 * gives Fit's result to Place. Fit has to come after the controls exist, since it shortens and
 * moves the ones it finds.
 */
#include "zelview/win32/DialogParts.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/Utf16.h"

namespace zelview::win32 {

// Writes the DLGTEMPLATE as a run of WORDs in the order Windows reads them: style, extended style,
// item count, position and size, menu, class, title, point size and font name. DS_SETFONT is what
// makes Windows read the last two.
std::vector<DWORD> DialogTemplate(const std::string& title, bool resizable) {
    std::vector<WORD> words;
    const auto dword = [&](DWORD d) {
        words.push_back(LOWORD(d));
        words.push_back(HIWORD(d));
    };
    const auto text = [&](const std::wstring& t) {
        for (const wchar_t c : t) words.push_back(static_cast<WORD>(c));
        words.push_back(0);
    };
    dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | (resizable ? WS_THICKFRAME | WS_MAXIMIZEBOX : 0));
    dword(0);
    words.push_back(0);  // no items
    // x and y are 0, width and height 100 dialog units. The size is provisional: Place sets the
    // real one.
    for (int i = 0; i < 4; ++i) words.push_back(i < 2 ? 0 : 100);
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    text(platform::win32::Widen(title));
    words.push_back(9);
    text(L"Segoe UI");
    // DLGTEMPLATE must sit on a DWORD boundary: a vector of DWORDs holds the words.
    std::vector<DWORD> memory((words.size() + 1) / 2);
    // An odd count of words is rounded up: 41 words take 21 DWORDs, and the last half stays zero.
    std::memcpy(memory.data(), words.data(), words.size() * sizeof(WORD));
    return memory;
}

UINT DialogDpi(HWND hwnd) {
    using GetDpi = UINT(WINAPI*)(HWND);
    // Looked up once by name, because a direct import would stop the program from loading on a
    // Windows without this function.
    static const auto get = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get && hwnd) return get(hwnd);
    const HDC dc = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
    ::ReleaseDC(nullptr, dc);
    return static_cast<UINT>(dpi > 0 ? dpi : 96);
}

// The font stays the dialog's own and is never deleted here. The object that was selected before
// is kept, so that the destructor can put it back before it releases the device context.
CDialogParts::CDialogParts(HWND dialog) : m_dialog(dialog) {
    m_font = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    m_dc = ::GetDC(dialog);
    m_old = ::SelectObject(m_dc, m_font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(m_dc, &tm);
    m_textHeight = tm.tmHeight;
}

CDialogParts::~CDialogParts() {
    ::SelectObject(m_dc, m_old);
    ::ReleaseDC(m_dialog, m_dc);
}

// A horizontal unit is a quarter of the font's average character width and a vertical one an
// eighth of its height, so X and Y can't stand in for each other.
int CDialogParts::X(int units) const {
    RECT r{0, 0, units, 0};
    ::MapDialogRect(m_dialog, &r);
    return r.right;
}

int CDialogParts::Y(int units) const {
    RECT r{0, 0, 0, units};
    ::MapDialogRect(m_dialog, &r);
    return r.bottom;
}

int CDialogParts::Width(const std::wstring& text) const {
    SIZE size{};
    ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// DT_CALCRECT only measures, moving the rectangle's bottom. DT_NOPREFIX counts an ampersand as a
// character, as a label with SS_NOPREFIX shows it.
int CDialogParts::Wrapped(const std::wstring& text, int width) const {
    RECT r{0, 0, width, 0};
    ::DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return r.bottom;
}

int CDialogParts::ButtonWidth(const std::wstring& text) const { return std::max(X(50), Width(text) + X(12)); }

int CDialogParts::BoxWidth() const { return ::GetSystemMetrics(SM_CXMENUCHECK) + X(6); }

int CDialogParts::RowHeight() const { return std::max(Y(14), m_textHeight + Y(4)); }

// A control made this way doesn't take over the dialog's font, so WM_SETFONT hands it the one that
// the measures used. Without it the words could outgrow their control.
HWND CDialogParts::Make(const wchar_t* kind, const std::wstring& text, DWORD style, int x, int y, int w, int h, int id, DWORD ex) const {
    const HWND hwnd = ::CreateWindowExW(ex, kind, text.c_str(), style | WS_CHILD | WS_VISIBLE, x, y, w, h, m_dialog,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    return hwnd;
}

// Places the buttons from the last to the first. With right at 300, widths of 80 and 75 and a gap
// of 6, the last starts at 225 and the one before at 139. Both lists must be equally long. The
// default is the one whose id is IDOK, wherever it stands.
void CDialogParts::Buttons(const std::vector<std::wstring>& texts, const std::vector<int>& ids, int right, int y) const {
    int x = right;
    for (std::size_t k = texts.size(); k-- > 0;) {
        const int w = ButtonWidth(texts[k]);
        x -= w;
        Make(L"BUTTON", texts[k], (ids[k] == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, x, y, w, Y(14), ids[k]);
        x -= X(4);
    }
}

RECT CDialogParts::WorkArea() const {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set first.
    monitor.cbSize = sizeof monitor;
    const HWND owner = ::GetParent(m_dialog);
    ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : m_dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

int CDialogParts::Fit(int stretch, int height, int least) const {
    RECT window{}, client{};
    ::GetWindowRect(m_dialog, &window);
    ::GetClientRect(m_dialog, &client);
    const RECT work = WorkArea();
    // The work area's height less the title bar and borders: the tallest client area that fits.
    const int room = static_cast<int>(work.bottom - work.top) - ((window.bottom - window.top) - client.bottom);
    const HWND tall = ::GetDlgItem(m_dialog, stretch);
    if (height <= room || !tall) return height;
    RECT at{};
    ::GetWindowRect(tall, &at);
    ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&at), 2);
    // Takes off the excess, but leaves the control at least `least` tall. With room for 1000, a
    // height of 1100, a control of 144 and a least of 48, it takes 96 and returns 1004; Place then
    // caps the window.
    const int by = std::min(height - room, std::max(0, static_cast<int>(at.bottom - at.top) - least));
    ::SetWindowPos(tall, nullptr, 0, 0, at.right - at.left, at.bottom - at.top - by, SWP_NOMOVE | SWP_NOZORDER);
    for (HWND child = ::GetWindow(m_dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&r), 2);
        // Compared with the control's old bottom edge, so what stands beside or above it keeps its
        // place.
        if (child != tall && r.top >= at.bottom) ::SetWindowPos(child, nullptr, r.left, r.top - by, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return height - by;
}

void CDialogParts::Place(int width, int height) const {
    RECT window{}, client{};
    ::GetWindowRect(m_dialog, &window);
    ::GetClientRect(m_dialog, &client);
    const RECT work = WorkArea();
    const int w = std::min<int>(work.right - work.left, width + (window.right - window.left) - client.right);
    const int h = std::min<int>(work.bottom - work.top, height + (window.bottom - window.top) - client.bottom);
    RECT over = work;
    if (const HWND owner = ::GetParent(m_dialog)) ::GetWindowRect(owner, &over);
    // Centred over the owner, then pushed back inside the work area: an owner from 100 to 900 and
    // a width of 400 give 300. The inner max keeps the upper bound from falling below the lower,
    // which std::clamp requires.
    const int left = std::clamp<int>((over.left + over.right - w) / 2, work.left, std::max<int>(work.left, work.right - w));
    const int top = std::clamp<int>((over.top + over.bottom - h) / 2, work.top, std::max<int>(work.top, work.bottom - h));
    ::SetWindowPos(m_dialog, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zelview::win32
