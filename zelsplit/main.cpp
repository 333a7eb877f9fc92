// zelsplit: opens its dialog in a window and ends when the dialog closes. A file named on
// the command line is opened as Browse opens one.
#include <memory>

#include "common/CommandLine.h"
#include "common/ToolApp.h"
#include "platform/DesktopApp.h"
#include "zelsplit/SplitDlg.h"

static tool::CToolApp theApp;

int main(int argc0, char** argv0) {
    // The arguments as UTF-8 on every system.
    tool::CCommandLine args(argc0, argv0);
    int argc = args.Argc();
    char** argv = args.Argv();
    return theApp.Main(
        argc, argv, [&] {
            auto dlg = std::make_unique<zelsplit::CSplitDlg>();
            // A file named on the command line ("Open With") is opened as a confirmed Browse
            // opens one; options (Qt's own among them) are not files.
            if (argc > 1 && argv[1][0] != '-') dlg->SetStartFile(argv[1]);
            return dlg;
        },
        [&](tool::CToolDlg& dlg) { return platform::RunDesktopModal(argc, argv, dlg.Resources().mainDialog, dlg); });
}
