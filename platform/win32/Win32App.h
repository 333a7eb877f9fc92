#pragma once
// Runs a dialog modally in a real Windows dialog. This header includes no Windows header,
// so a program's main() can start its dialog without seeing windows.h.
#include "platform/Template.h"
#include "platform/Window.h"

namespace platform::win32 {

// Registers the common controls (the up-down control), opens the dialog, and returns its
// result once it has been closed.
int RunModal(const DialogTemplate& tmpl, IDialogEvents& events);

// For what a windowed program prints (--help, --version): standard output as it was given
// (a file, a pipe), or else the console of the program that started it, where there is one.
void PrintToParentConsole();

}  // namespace platform::win32
