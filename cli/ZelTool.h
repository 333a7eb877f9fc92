#pragma once
// zeltool: zelsplit, zelmerge and pcxtint without a window. It drives the very same dialog
// classes on the headless window: each option is pasted into its control, the fields are
// left in the dialog's tab order, then Do; what the user would read is printed.
#include <cstdio>

namespace zeltool {

enum ExitStatus : int {
    kExitOk = 0,         // the operation ran and returned true
    kExitShort = 1,      // the check refused, or the operation fell short of the range
    kExitUsage = 2,      // a usage error, or a value the dialog refused
};

int Run(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace zeltool
