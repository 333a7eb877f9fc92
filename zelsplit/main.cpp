// zelsplit: opens its dialog in a window and ends when the dialog closes. A file named on
// the command line is opened as Browse opens one.
#include "tool/ToolMain.h"
#include "zelsplit/SplitDlg.h"

int main(int argc, char** argv) { return tool::RunToolProgram<zelsplit::CSplitDlg>(argc, argv, tool::StartFile::kOpened); }
