#pragma once
// What zeltool's exit status says, for every command.

namespace zeltool {

enum ExitStatus : int {
    kExitOk = 0,         // the operation ran and returned true
    kExitShort = 1,      // the check refused, or the operation fell short of the range
    kExitUsage = 2,      // a usage error, or a value the dialog refused
};

}  // namespace zeltool
