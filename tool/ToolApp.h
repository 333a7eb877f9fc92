#pragma once
// The application object: one static instance per program. Its name, the caption of every
// box, is the executable's file name without extension. InitInstance runs the main dialog
// modally; the program ends as soon as the dialog is closed.
#include <functional>
#include <memory>
#include <string>

#include "tool/ToolDlg.h"

namespace tool {

class CToolApp {
public:
    CToolApp();
    ~CToolApp();
    CToolApp(const CToolApp&) = delete;
    CToolApp& operator=(const CToolApp&) = delete;

    static CToolApp* Instance();
    const std::string& AppName() const { return m_strAppName; }

    // Runs a dialog modally on a real window and returns when it is closed.
    using ModalRunner = std::function<int(CToolDlg& dlg)>;
    using DialogFactory = std::function<std::unique_ptr<CToolDlg>()>;

    // Takes the name from argv[0] (the command line is otherwise ignored), runs InitInstance
    // and returns the process's exit status.
    int Main(int argc, char** argv, const DialogFactory& makeDialog, const ModalRunner& runModal);
    bool InitInstance(const DialogFactory& makeDialog, const ModalRunner& runModal);

private:
    std::string m_strAppName;
};

// The executable's file name without directory and extension.
std::string ProgramNameFromPath(const std::string& path);

}  // namespace tool
