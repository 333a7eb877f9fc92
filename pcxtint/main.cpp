// pcxtint: opens its dialog in a window and ends when the dialog closes. A file named on
// the command line is opened as Browse opens one.
#include "pcxtint/TintDlg.h"
#include "tool/ToolMain.h"

int main(int argc, char** argv) { return tool::RunToolProgram<pcxtint::CTintDlg>(argc, argv, tool::StartFile::kOpened); }
