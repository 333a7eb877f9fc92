// The user sessions of zelsplit's dialog played on the headless window and on the real
// Win32 dialog. The dialog runs in a thread of its own, in its modal loop; the test's thread
// is the user: it posts mouse and keyboard messages to the controls, which the controls and
// the dialog manager handle as they handle a user's, and waits until the dialog's thread has
// taken them all. Boxes, the open-file dialog and the About box are read and answered as
// they appear.
#include "platform/win32/Win32DialogWindow.h"
#include "tool/Resources.h"
#include "tests/DialogSessions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#undef MessageBox

#include "platform/win32/Utf16.h"

namespace {

using namespace zelsplit;
using namespace zelsplit::sessions;
using platform::win32::Narrow;
using platform::win32::Widen;
using platform::win32::WindowText;

constexpr WPARAM kMarker = 0x5E771E;  // a WM_NULL with this wParam marks the end of an input
HANDLE g_markerSeen = nullptr;
// The main dialog's window, and its controls' texts as it closes (read then, since a closed
// dialog's controls are gone).
HWND g_dialog = nullptr;
std::vector<std::string> g_lastTexts;

// Sees every message the dialog's thread takes from its queue, in whatever loop.
LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_NULL && msg->wParam == kMarker)
        ::SetEvent(g_markerSeen);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && msg->message == WM_DESTROY && msg->hwnd == g_dialog && g_dialog) {
        g_lastTexts.clear();
        for (int id = 1000; id <= 1008; ++id) g_lastTexts.push_back(WindowText(::GetDlgItem(g_dialog, id)));
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32Driver : public Driver {
public:
    Win32Driver() {
        m_markerSeen = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        m_opened = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_closed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        g_markerSeen = m_markerSeen;
        m_ui = std::thread([this] {
            m_uiThread = ::GetCurrentThreadId();
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists
            m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, m_uiThread);
            m_sentHook = ::SetWindowsHookExW(WH_CALLWNDPROC, CallWndProcHook, nullptr, m_uiThread);
            INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
            ::InitCommonControlsEx(&controls);
            ::SetEvent(m_opened);
            platform::win32::CWin32DialogWindow window(m_dlg.Resources().mainDialog, m_dlg);
            m_window = &window;
            window.Run();
            m_window = nullptr;
            ::UnhookWindowsHookEx(m_hook);
            ::UnhookWindowsHookEx(m_sentHook);
            ::SetEvent(m_closed);
        });
        ::WaitForSingleObject(m_opened, 10000);
        // The dialog is up once its window exists and its thread waits for input.
        for (int i = 0; i < 3000 && !Dialog(); ++i) ::Sleep(10);
        EXPECT_NE(Dialog(), nullptr) << "the dialog did not open";
        g_dialog = Dialog();
        g_lastTexts.clear();
        Settle();
    }
    ~Win32Driver() override {
        if (!Ended() && Dialog()) ::PostMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0);
        for (int i = 0; i < 20 && ::WaitForSingleObject(m_closed, 250) == WAIT_TIMEOUT; ++i) AnswerModal();
        m_ui.join();
        ::CloseHandle(m_markerSeen);
        ::CloseHandle(m_opened);
        ::CloseHandle(m_closed);
    }

    void Focus(int id) override {
        // A click into the control, then End: the caret at the end of the text.
        Click(Item(id), false);
        Key(Item(id), VK_END);
        Settle();
    }
    void Type(int id, const std::string& text) override {
        if (FocusId() != id) Focus(id);
        for (wchar_t c : Widen(text)) ::PostMessageW(Item(id), WM_CHAR, static_cast<WPARAM>(c), 1);
        Settle();
    }
    void Tab() override { KeyToFocus(VK_TAB); }
    void Click(int id) override {
        Click(Item(id), false);
        Settle();
    }
    void Enter() override { KeyToFocus(VK_RETURN); }
    void Escape() override { KeyToFocus(VK_ESCAPE); }
    void Step(int updown, int delta) override {
        // A click on the upper (up) or lower (down) arrow.
        Click(Item(updown), delta < 0);
        Settle();
    }
    void About() override {
        // The system menu ends with a separator and the About entry; choosing an entry sends
        // its command.
        HMENU menu = ::GetSystemMenu(Dialog(), FALSE);
        const int count = ::GetMenuItemCount(menu);
        ASSERT_GE(count, 2);
        EXPECT_EQ(::GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
        wchar_t text[64] = L"";
        ::GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
        EXPECT_EQ(Narrow(text, ::wcslen(text)), m_dlg.Resources().aboutMenu);
        const UINT command = ::GetMenuItemID(menu, count - 1);
        ::PostMessageW(Dialog(), WM_SYSCOMMAND, command, 0);
        Settle();
    }
    void Help() override {
        // F1 as the system delivers it: the key, then WM_KEYF1, which the default window
        // procedure turns into WM_HELP for the focused control, and that passes it to the
        // dialog. (Synthetic input through SendInput needs the dialog to be the foreground
        // window, which a second thread cannot make it reliably.)
        constexpr UINT kKeyF1 = 0x004D;
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(m_uiThread, &info);
        HWND target = info.hwndFocus ? info.hwndFocus : Dialog();
        Key(target, VK_F1);
        ::PostMessageW(target, kKeyF1, 0, 0);
        Settle();
    }
    void CloseBox() override {
        // What a click on the close box sends.
        ::PostMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
        Settle();
    }
    void AnswerFile(std::optional<std::string> path) override { m_files.push_back(std::move(path)); }
    std::vector<Box> Boxes() const override { return m_boxes; }
    std::vector<std::string> Dialogs() const override { return m_dialogs; }
    std::string Text(int id) const override {
        if (Ended()) return static_cast<std::size_t>(id - 1000) < g_lastTexts.size() ? g_lastTexts[static_cast<std::size_t>(id - 1000)] : "";
        return WindowText(Item(id));
    }
    int FocusId() const override {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!::GetGUIThreadInfo(m_uiThread, &info) || !info.hwndFocus || ::GetParent(info.hwndFocus) != Dialog())
            return platform::kNoControl;
        return ::GetDlgCtrlID(info.hwndFocus);
    }
    bool Ended() const override { return ::WaitForSingleObject(m_closed, 0) == WAIT_OBJECT_0; }
    CSplitDlg& Dlg() override { return m_dlg; }

private:
    HWND Dialog() const { return m_window.load() ? static_cast<HWND>(m_window.load()->Hwnd()) : nullptr; }
    HWND Item(int id) const { return ::GetDlgItem(Dialog(), id); }

    static void Click(HWND target, bool lowerHalf) {
        RECT r{};
        ::GetClientRect(target, &r);
        const LPARAM at = MAKELPARAM((r.right - r.left) / 2, lowerHalf ? (r.bottom * 3) / 4 : r.bottom / 4);
        ::PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(target, WM_LBUTTONUP, 0, at);
    }
    static void Key(HWND target, UINT key) {
        ::PostMessageW(target, WM_KEYDOWN, key, 1);
        ::PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
    // A key goes to the window with the focus, as the keyboard sends it.
    void KeyToFocus(UINT key) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(m_uiThread, &info);
        Key(info.hwndFocus ? info.hwndFocus : Dialog(), key);
        Settle();
    }

    // Waits until the dialog's thread has taken every message posted so far, answering each
    // box and dialog that opens meanwhile, as a user reads and answers them.
    void Settle() {
        for (int round = 0; round < 20; ++round) {
            if (!WaitForQueue()) return;
            if (!AnswerModal()) return;
        }
        ADD_FAILURE() << "boxes kept opening";
    }
    // A handler may post further messages (the dialog manager posts IDCANCEL for a close):
    // they come after the marker, so a few markers go one after another.
    bool WaitForQueue() {
        for (int round = 0; round < 3; ++round) {
            HWND target = Dialog();
            if (Ended() || !target) return false;
            ::PostMessageW(target, WM_NULL, kMarker, 0);
            HANDLE events[] = {m_markerSeen, m_closed};
            const DWORD got = ::WaitForMultipleObjects(2, events, FALSE, 10000);
            EXPECT_NE(got, WAIT_TIMEOUT) << "the dialog's thread did not take its input";
            if (got != WAIT_OBJECT_0) return false;
        }
        return true;
    }

    // A window of the dialog's thread owned by the dialog: a box, the open-file dialog or
    // the About box (which a modal loop shows only once its queue is empty). False when
    // there is none.
    bool AnswerModal() {
        ::EnumThreadWindows(
            m_uiThread,
            [](HWND hwnd, LPARAM self) {
                auto* driver = reinterpret_cast<Win32Driver*>(self);
                if (hwnd != driver->Dialog() && ::IsWindowEnabled(hwnd) && ::GetWindow(hwnd, GW_OWNER) == driver->Dialog()) {
                    driver->m_found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
        const HWND modal = std::exchange(m_found, nullptr);
        if (!modal) return false;
        const bool fileDialog = ::GetDlgItem(modal, cmb13) || ::GetDlgItem(modal, edt1);
        if (platform::win32::CWin32DialogWindow::IsOurDialog(modal)) {
            m_dialogs.push_back(WindowText(modal));
            Key(FocusIn(modal), VK_RETURN);
        } else if (!fileDialog) {
            // A message box: its text is control 0xFFFF, its icon a static control that holds
            // the system's icon.
            HICON icon = nullptr;
            for (int iconId : {0x0014, stc1})
                if (!icon) icon = reinterpret_cast<HICON>(::SendDlgItemMessageW(modal, iconId, STM_GETICON, 0, 0));
            const auto kind = icon && icon == ::LoadIconA(nullptr, IDI_EXCLAMATION)   ? platform::BoxIcon::Exclamation
                              : icon && icon == ::LoadIconA(nullptr, IDI_INFORMATION) ? platform::BoxIcon::Information
                                                                                      : platform::BoxIcon::None;
            m_boxes.push_back({WindowText(::GetDlgItem(modal, 0xFFFF)), WindowText(modal), kind});
            Key(FocusIn(modal), VK_RETURN);
        } else {
            std::optional<std::string> answer;
            if (!m_files.empty()) {
                answer = m_files.front();
                m_files.pop_front();
            }
            if (answer) {
                HWND name = ::GetDlgItem(modal, cmb13) ? ::GetDlgItem(modal, cmb13) : ::GetDlgItem(modal, edt1);
                ::SetWindowTextW(name, Widen(*answer).c_str());
                ::PostMessageW(modal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(modal, IDOK)));
            } else {
                ::PostMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        }
        return true;
    }
    HWND FocusIn(HWND modal) const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(m_uiThread, &info);
        return info.hwndFocus ? info.hwndFocus : modal;
    }

    CSplitDlg m_dlg;
    std::thread m_ui;
    std::atomic<DWORD> m_uiThread{0};
    std::atomic<platform::win32::CWin32DialogWindow*> m_window{nullptr};
    HHOOK m_hook = nullptr;
    HHOOK m_sentHook = nullptr;
    HANDLE m_markerSeen = nullptr, m_opened = nullptr, m_closed = nullptr;
    HWND m_found = nullptr;
    std::vector<Box> m_boxes;
    std::vector<std::string> m_dialogs;
    std::deque<std::optional<std::string>> m_files;
};

std::unique_ptr<Driver> MakeWin32Driver() { return std::make_unique<Win32Driver>(); }

// The program's resources: icon 128 holds the pictures our icon code draws, and the version
// resource says 1.0.0.1.
TEST(Win32Program, IconResourceAndVersion) {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    for (int size : {16, 32}) {
        auto icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(tool::IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = size;
        bi.bmiHeader.biHeight = -size;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
        HDC dc = ::GetDC(nullptr);
        EXPECT_EQ(::GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(size), pixels.data(), &bi, DIB_RGB_COLORS), size);
        ::ReleaseDC(nullptr, dc);
        EXPECT_EQ(pixels, tool::DrawToolIcon(size).argb) << size;
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));  // RT_VERSION
    ASSERT_NE(found, nullptr);
    const auto* block = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module, found)));
    const DWORD size = ::SizeofResource(module, found);
    // VS_FIXEDFILEINFO follows the block's header and its key, at a DWORD boundary.
    const std::size_t at = (6 + sizeof(L"VS_VERSION_INFO") + 3) / 4 * 4;
    ASSERT_GE(size, at + sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed{};
    std::memcpy(&fixed, block + at, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00000001u);
}

TEST(Win32Sessions, EnterAtStartShowsInvalidData) { EnterAtStartShowsInvalidData(MakeWin32Driver); }
TEST(Win32Sessions, BoundAboveTheBankAndClearedFrom) { BoundAboveTheBankAndClearedFrom(MakeWin32Driver); }
TEST(Win32Sessions, EnterInAnEditAndDoWithTheMouse) { EnterInAnEditAndDoWithTheMouse(MakeWin32Driver); }
TEST(Win32Sessions, StepBrowseAboutAndEscape) { StepBrowseAboutAndEscape(MakeWin32Driver); }
TEST(Win32Sessions, HelpKeyNameBeyondAsciiAndCloseBox) { HelpKeyNameBeyondAsciiAndCloseBox(MakeWin32Driver); }

}  // namespace
