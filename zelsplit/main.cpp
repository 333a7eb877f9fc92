// zelsplit: opens its dialog in a window and ends when the dialog closes. The command line is
// not used.
#include <memory>

#include "common/ToolApp.h"
#include "platform/qt/QtApp.h"
#include "zelsplit/SplitDlg.h"

static tool::CToolApp theApp;

int main(int argc, char** argv) {
    return theApp.Main(
        argc, argv, [] { return std::make_unique<zelsplit::CSplitDlg>(); },
        [&](tool::CToolDlg& dlg) { return platform::qt::RunModal(argc, argv, dlg.Resources().mainDialog, dlg); });
}
