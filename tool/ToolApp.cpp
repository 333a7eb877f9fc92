/*
 * Registers the one application object, lends out the address of its name for the captions, and
 * runs the main dialog from Main through InitInstance.
 */
#include "tool/ToolApp.h"
#include "io/Utf8Path.h"
#include "tool/AppName.h"

#include <filesystem>

namespace tool {

namespace {
CToolApp* g_pApp = nullptr;
}

CToolApp::CToolApp() {
    g_pApp = this;
    LendAppName(&m_strAppName);
}

CToolApp::~CToolApp() {
    // An object that registered itself later keeps its place.
    if (g_pApp != this) return;
    g_pApp = nullptr;
    LendAppName(nullptr);
}

CToolApp* CToolApp::Instance() { return g_pApp; }

std::string ProgramNameFromPath(const std::string& path) {
    // Just the last extension goes: "a.b.exe" gives "a.b".
    return Utf8FromPath(PathFromUtf8(path).stem());
}

int CToolApp::Main(int argc, char** argv, const DialogFactory& makeDialog, const ModalRunner& runModal) {
    if (argc > 0 && argv[0]) m_strAppName = ProgramNameFromPath(argv[0]);
    InitInstance(makeDialog, runModal);
    return 0;
}

bool CToolApp::InitInstance(const DialogFactory& makeDialog, const ModalRunner& runModal) {
    const std::unique_ptr<CToolDlg> dlg = makeDialog();
    // Without a usable argv[0] the name from the dialog's resources steps in.
    if (m_strAppName.empty()) m_strAppName = dlg->Resources().name;
    runModal(*dlg);
    // No message loop runs after the dialog: the program ends.
    return false;
}

}  // namespace tool
