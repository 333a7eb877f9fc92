/*
 * Two independent entry helpers: one reconnects stdout, the other blocks in a stack-owned dialog
 * window.
 */
#include "platform/win32/Win32App.h"

#include "platform/win32/Win32DialogWindow.h"

#include <windows.h>

#include <cstdio>
#include <commctrl.h>

namespace platform::win32 {

void PrintToParentConsole() {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) return;  // redirected: the C library has it
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        FILE* ignored = nullptr;
        // Attaching alone does not reconnect the C library's stdout, so it is reopened here.
        static_cast<void>(::freopen_s(&ignored, "CONOUT$", "w", stdout));
    }
}

int RunModal(const DialogTemplate& tmpl, IDialogEvents& events) {
    // Comes before Run: a dialog whose template names an unregistered control class is not
    // created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWin32DialogWindow window(tmpl, events);
    return window.Run();
}

}  // namespace platform::win32
