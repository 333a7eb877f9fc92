/*
 * Passes the command line to zeltool::Run and exits with its result.
 */
#include <cstdio>

#include "cli/ZelTool.h"
#include "io/CommandLine.h"

int main(int argc, char** argv) {
    tool::CCommandLine args(argc, argv);
    return zeltool::Run(args.Argc(), args.Argv(), stdout, stderr);
}
