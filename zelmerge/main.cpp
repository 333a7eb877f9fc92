// zelmerge: opens its dialog in a window and ends when the dialog closes. The command line is
// not used.
#include <memory>

#include "common/CommandLine.h"
#include "common/ToolApp.h"
#include "platform/DesktopApp.h"
#include "zelmerge/MergeDlg.h"

static tool::CToolApp theApp;

int main(int argc0, char** argv0) {
    // The arguments as UTF-8 on every system.
    tool::CCommandLine args(argc0, argv0);
    int argc = args.Argc();
    char** argv = args.Argv();
    return theApp.Main(
        argc, argv, [] { return std::make_unique<zelmerge::CMergeDlg>(); },
        [&](tool::CToolDlg& dlg) { return platform::RunDesktopModal(argc, argv, dlg.Resources().mainDialog, dlg); });
}
