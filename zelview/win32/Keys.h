#pragma once
// The command table's shortcuts ("Ctrl+Shift+Z", "Del", "Alt+Left") as Win32 accelerators.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zelview::win32 {

// The accelerator for `keys` that sends WM_COMMAND `command`; nothing for a name it lacks.
std::optional<ACCEL> AccelOf(const std::string& keys, WORD command);
// Every accelerator for `keys`: AccelOf's, and for + and - the numeric keypad's too, as a
// user zooms with Ctrl and either.
std::vector<ACCEL> AccelsOf(const std::string& keys, WORD command);

}  // namespace zelview::win32
