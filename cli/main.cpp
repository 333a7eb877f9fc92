#include <cstdio>

#include "cli/ZelTool.h"

int main(int argc, char** argv) { return zeltool::Run(argc, argv, stdout, stderr); }
