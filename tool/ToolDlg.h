#pragma once
// The main dialog frame all three tools share. It owns the range values of a numbered series
// and offers the four dialog services the checks and operations use: push, take, set the
// up-down range, show a result. It also runs the life cycle: start, Do (check, then
// operation), Exit, the About box in the system menu, F1 and Browse.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tool/DataExchange.h"
#include "tool/Resources.h"
#include "platform/Window.h"

namespace tool {

class CToolDlg : public platform::IDialogEvents, public IMessageBoxes {
public:
    explicit CToolDlg(const ToolResources& resources);
    ~CToolDlg() override = default;
    CToolDlg(const CToolDlg&) = delete;
    CToolDlg& operator=(const CToolDlg&) = delete;

    const ToolResources& Resources() const { return m_resources; }
    const platform::IconSet& IconHandle() const { return m_hIcon; }
    platform::IDialogWindow* Window() const { return m_pWindow; }
    // The caption of every box: the program's name.
    std::string AppName() const;

    // --- the dialog services ---
    void Push() { UpdateData(false); }
    bool Take() { return UpdateData(true); }
    void SetUpDownRange(std::uint32_t upper);
    void ShowResult(const std::string& text) { ShowMessage(text, platform::BoxIcon::None); }
    // The result of a Do during which memory ran out.
    static constexpr const char* kMemoryShort =
        "Not enough memory to finish. Every file written is whole; the rest are as they were.";
    bool UpdateData(bool bSaveAndValidate);
    void ShowMessage(const std::string& text, platform::BoxIcon icon) override;

    // --- the range state of the series ---
    std::uint32_t m_nFromEdit = 0, m_nFromSpin = 0, m_nToEdit = 0, m_nToSpin = 0;
    std::uint32_t m_nFrom = 0, m_nTo = 0, m_nMax = 0;
    std::string m_strRange;
    CSpinButtonCtrl m_spinFrom, m_spinTo;

    // Clamps both bounds to m_nMax and mirrors them into the edit and up-down values.
    void ClampRange();
    // ClampRange, then the range line or "Invalid file name", then push.
    bool CheckRange();

    // What the last Do came to: the check refused it, or the operation ran and returned true
    // or false. The dialog itself does not use it; zeltool turns it into its exit status.
    enum class DoOutcome { None, Refused, Done, FellShort };
    DoOutcome LastDo() const { return m_lastDo; }

    // A file to open as the dialog starts, as a confirmed Browse opens one (the program's
    // command line, or a file manager's "Open With"). Empty: the dialog starts as it always has.
    void SetStartFile(const std::string& path) { m_strStartFile = path; }

    // Every notification that reached a handler, in order ("killfocus 1004", "command 1").
    const std::vector<std::string>& Trace() const { return m_trace; }

    // --- notifications from the window ---
    void OnInitDialog(platform::IDialogWindow& window) override;
    void OnKillFocus(int id) override;
    int OnDeltaPos(int id, int pos, int delta) override;
    void OnCommand(int id) override;
    void OnSysCommand(unsigned id) override;
    void OnHelp() override;
    void OnDropFile(const std::string& path) override;

    virtual bool DoCheck() = 0;
    virtual bool DoOperation() = 0;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) = 0;
    virtual void StartSteps() = 0;
    virtual const std::string& BaseName() const = 0;
    virtual std::string_view SeriesExtension() const = 0;
    // Where the tool has no range to offer whatever the fields say (a bank of no images), the
    // words the range line shows instead; CheckRange then fails.
    virtual const char* NoRange() const { return nullptr; }
    // Tool handlers for their own controls.
    virtual void OnControlKillFocus(int id) = 0;
    virtual void OnControlDeltaPos(int id) = 0;
    virtual void OnControlClick(int /*id*/) {}
    // A file given at start or dropped onto the window; only dialogs with a file name take it.
    virtual void OpenGivenFile(const std::string& /*path*/) {}

    virtual void OnOK();
    virtual void OnCancel();

    // The exchange of the four bound values, each followed by its range check 0 ... m_nMax.
    void ExchangeBounds(CDataExchange* pDX, int idFromEdit, int idFromSpin, int idToEdit, int idToSpin);

    // The bodies the three tools share: take, then commit a bound from its edit or from its
    // up-down control. The caller runs its check afterwards.
    void CommitFromEdit();
    void CommitToEdit();
    void CommitFromSpin();
    void CommitToSpin();

    // The open-file dialog; a confirmed choice becomes fileName, moves the current directory
    // to the chosen file's folder (where the numbered series then lies), pushes and checks.
    void Browse(const std::string& defaultExtension, const std::string& filter, std::string& fileName);
    // What a confirmed Browse does with the chosen file: the name into the value, the current
    // folder to the file's, push, check.
    void AcceptChosenFile(const std::string& chosen, std::string& fileName);

private:
    const ToolResources& m_resources;
    platform::IconSet m_hIcon;
    platform::IDialogWindow* m_pWindow = nullptr;
    bool m_bExchanging = false;
    DoOutcome m_lastDo = DoOutcome::None;
    std::vector<std::string> m_trace;
    std::string m_strStartFile;
};

}  // namespace tool
