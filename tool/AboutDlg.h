#pragma once
// The About box: template 100, no values and no handlers of its own; OK or Escape closes it.
#include "platform/Window.h"

namespace tool {

class CAboutDlg : public platform::IDialogEvents {
public:
    void OnInitDialog(platform::IDialogWindow& window) override { m_pWindow = &window; }
    void OnKillFocus(int) override {}
    int OnDeltaPos(int, int, int) override { return 0; }
    void OnCommand(int id) override {
        if ((id == platform::IDOK || id == platform::IDCANCEL) && m_pWindow) m_pWindow->EndDialog(id);
    }
    void OnSysCommand(unsigned id) override {
        if (m_pWindow) m_pWindow->DefaultSysCommand(id);
    }
    void OnHelp() override {}

private:
    platform::IDialogWindow* m_pWindow = nullptr;
};

}  // namespace tool
