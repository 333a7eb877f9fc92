#pragma once
// zeltool: zelsplit, zelmerge and pcxtint without a window. It drives the very same dialog
// classes on the headless window: each option is pasted into its control, the fields are
// left in the dialog's tab order, then Do; what the user would read is printed.
#include <cstdio>
#include <functional>
#include <string>

#include "cli/ExitStatus.h"

namespace zeltool {

int Run(int argc, char** argv, std::FILE* out, std::FILE* err);

// A command run at the program's edge: memory that runs out anywhere in it is an answer,
// "zeltool: not enough memory to <what>", and kExitShort. Every file it writes is replaced
// only once whole, so the old one stays.
int WithMemoryEdge(const std::string& what, std::FILE* err, const std::function<int()>& run);

}  // namespace zeltool
