#pragma once
// The command table's shortcuts ("Ctrl+Shift+Z", "Del", "Alt+Left") as Win32 accelerators.
#include <windows.h>

#include <optional>
#include <string>

namespace zelview::win32 {

// The accelerator for `keys` that sends WM_COMMAND `command`; nothing for a name it lacks.
std::optional<ACCEL> AccelOf(const std::string& keys, WORD command);

}  // namespace zelview::win32
