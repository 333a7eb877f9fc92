// zelmerge: opens its dialog in a window and ends when the dialog closes. The command line is
// not used.
#include "tool/ToolMain.h"
#include "zelmerge/MergeDlg.h"

int main(int argc, char** argv) { return tool::RunToolProgram<zelmerge::CMergeDlg>(argc, argv, tool::StartFile::kNotUsed); }
