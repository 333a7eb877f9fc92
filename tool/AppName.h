#pragma once
// The running program's name, the caption of every box. The program's application object
// lends it while it lives; without one (a test, zeltool) there is none, and a dialog
// captions its boxes with its own resources' name.
#include <string>

namespace tool {

// The name the application object holds, or null while there is none.
const std::string* RunningAppName();
// Lends `name` (null: takes it back). The application object calls it as it starts and ends.
void LendAppName(const std::string* name);

}  // namespace tool
