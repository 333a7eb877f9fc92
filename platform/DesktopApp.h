#pragma once
// The real window a program's main dialog runs in: a Win32 dialog on Windows, Qt Widgets
// elsewhere. Header-only, so that each program links just the backend it uses.
#ifdef _WIN32
#include "platform/win32/Win32App.h"
#else
#include "platform/qt/QtApp.h"
#endif

namespace platform {

inline int RunDesktopModal(int& argc, char** argv, const DialogTemplate& tmpl, IDialogEvents& events) {
#ifdef _WIN32
    static_cast<void>(argc);
    static_cast<void>(argv);
    return win32::RunModal(tmpl, events);
#else
    return qt::RunModal(argc, argv, tmpl, events);
#endif
}

// Before a windowed program prints (--help, --version): on Windows, where such a program has
// no standard output of its own, the console it was started from; elsewhere nothing to do.
inline void PrepareToPrint() {
#ifdef _WIN32
    win32::PrintToParentConsole();
#endif
}

}  // namespace platform
