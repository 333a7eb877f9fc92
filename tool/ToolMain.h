#pragma once
// The main() of each of the three programs: the arguments as UTF-8 on every system, the
// application object named after the executable, and the main dialog run modally in a real
// window until it closes. Header-only, so that each program links just the window it uses.
#include <cstdio>
#include <memory>
#include <string_view>

#include "io/CommandLine.h"
#include "platform/DesktopApp.h"
#include "tool/ToolApp.h"
#include "tool/Version.h"

namespace tool {

// Whether a file named on the command line ("Open With") is opened as a confirmed Browse
// opens one, or the command line is not used.
enum class StartFile { kNotUsed, kOpened };

// --help and --version, answered on standard output with no window, so that they work where
// there is no display; true when `arg` was one of them.
inline bool AnswerWithoutWindow(std::string_view arg, const ToolResources& r, StartFile startFile) {
    if (arg != "--version" && arg != "--help" && arg != "-h") return false;
    platform::PrepareToPrint();
    if (arg == "--version") {
        std::printf("%s %s\n", r.name.c_str(), kVersion);
    } else if (arg == "--help" || arg == "-h") {
        std::printf("Usage: %s%s\n\n%s\n\nWithout a window, the same work: zeltool (zeltool --help).\n", r.name.c_str(),
                    startFile == StartFile::kOpened ? " [FILE]" : "", r.helpText.c_str());
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}

template <class Dialog>
int RunToolProgram(int argc0, char** argv0, StartFile startFile) {
    static CToolApp theApp;
    CCommandLine args(argc0, argv0);
    int argc = args.Argc();
    char** argv = args.Argv();
    if (argc > 1 && AnswerWithoutWindow(argv[1], Dialog().Resources(), startFile)) return 0;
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
