#pragma once
// Runs a dialog modally in a real window drawn with Qt Widgets. This header includes no Qt,
// so a program's main() can start its dialog without seeing Qt.
#include "platform/Template.h"
#include "platform/Window.h"

namespace platform::qt {

// Creates the application object if there is none yet, opens the dialog, and returns its
// result once it has been closed.
int RunModal(int& argc, char** argv, const DialogTemplate& tmpl, IDialogEvents& events);

}  // namespace platform::qt
