/*
 * Runs one dialog to its result, its window object living on the stack meanwhile.
 */
#include "platform/win32/Win32App.h"

#include "platform/win32/Win32DialogWindow.h"

#include <windows.h>
#include <commctrl.h>

namespace platform::win32 {

int RunModal(const DialogTemplate& tmpl, IDialogEvents& events) {
    // The template names the up-down class, so creating the dialog fails unless it is registered
    // first.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWin32DialogWindow window(tmpl, events);
    return window.Run();
}

}  // namespace platform::win32
