#pragma once
// zeltool: zelsplit, zelmerge and pcxtint without a window. It drives the very same dialog
// classes on the headless window: each option is pasted into its control, the fields are
// left in the dialog's tab order, then Do; what the user would read is printed.
#include <cstdio>

#include "cli/ExitStatus.h"

namespace zeltool {

int Run(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace zeltool
