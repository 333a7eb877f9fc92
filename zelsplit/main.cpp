// zelsplit: opens its dialog in a window and ends when the dialog closes. A file named on
// the command line is opened as Browse opens one.
#include <memory>

#include "common/ToolApp.h"
#include "platform/qt/QtApp.h"
#include "zelsplit/SplitDlg.h"

static tool::CToolApp theApp;

int main(int argc, char** argv) {
    return theApp.Main(
        argc, argv, [&] {
            auto dlg = std::make_unique<zelsplit::CSplitDlg>();
            // A file named on the command line ("Open With") is opened as a confirmed Browse
            // opens one; options (Qt's own among them) are not files.
            if (argc > 1 && argv[1][0] != '-') dlg->SetStartFile(argv[1]);
            return dlg;
        },
        [&](tool::CToolDlg& dlg) { return platform::qt::RunModal(argc, argv, dlg.Resources().mainDialog, dlg); });
}
