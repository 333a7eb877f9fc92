#pragma once
// The main() of each of the three programs: the arguments as UTF-8 on every system, the
// application object named after the executable, and the main dialog run modally in a real
// window until it closes. Header-only, so that each program links just the window it uses.
#include <memory>

#include "io/CommandLine.h"
#include "platform/DesktopApp.h"
#include "tool/ToolApp.h"

namespace tool {

// Whether a file named on the command line ("Open With") is opened as a confirmed Browse
// opens one, or the command line is not used.
enum class StartFile { kNotUsed, kOpened };

template <class Dialog>
int RunToolProgram(int argc0, char** argv0, StartFile startFile) {
    static CToolApp theApp;
    CCommandLine args(argc0, argv0);
    int argc = args.Argc();
    char** argv = args.Argv();
    return theApp.Main(
        argc, argv,
        [&] {
            auto dlg = std::make_unique<Dialog>();
            // Options (Qt's own among them) are not files.
            if (startFile == StartFile::kOpened && argc > 1 && argv[1][0] != '-') dlg->SetStartFile(argv[1]);
            return dlg;
        },
        [&](CToolDlg& dlg) { return platform::RunDesktopModal(argc, argv, dlg.Resources().mainDialog, dlg); });
}

}  // namespace tool
