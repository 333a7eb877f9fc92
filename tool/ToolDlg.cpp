/*
 * Runs the shared dialog: window notifications come in, are dropped while an exchange is running,
 * are added to the trace and go on to the derived tool's virtual handlers. Values travel between
 * members and controls through UpdateData, in the direction Push or Take asks for. OnInitDialog
 * has to come first, because it stores the window that exchanges and message boxes need. OK leads
 * through DoCheck to DoOperation, and the outcome is kept for LastDo.
 */
#include "tool/ToolDlg.h"

#include <new>
#include "io/Utf8Path.h"

#include <filesystem>

#include "io/FileIo.h"
#include "tool/AboutDlg.h"
#include "tool/AppName.h"
#include "tool/Series.h"

namespace tool {

// Only a reference to the resources is kept, so they must outlive the dialog.
CToolDlg::CToolDlg(const ToolResources& resources) : m_resources(resources), m_hIcon(LoadToolIcon()) {}

std::string CToolDlg::AppName() const {
    if (const std::string* name = RunningAppName()) return *name;
    return m_resources.name;
}

bool CToolDlg::UpdateData(bool bSaveAndValidate) {
    if (!m_pWindow) return false;
    // Controls' notifications during an exchange reach no handler, not even when a refused
    // value moves the focus.
    const bool wasExchanging = m_bExchanging;
    m_bExchanging = true;
    CDataExchange dx(*this, *m_pWindow, bSaveAndValidate);
    DoDataExchange(&dx);
    // Restores the earlier value instead of false, so an exchange started inside another one does
    // not lift the guard too early.
    m_bExchanging = wasExchanging;
    return !dx.Failed();
}

void CToolDlg::ShowMessage(const std::string& text, platform::BoxIcon icon) {
    if (!m_pWindow) return;
    m_pWindow->MessageBox({text, AppName(), icon});
}

void CToolDlg::SetUpDownRange(std::uint32_t upper) {
    // The up-down control holds 16 bits of its bounds.
    const int upper16 = static_cast<int>(upper & 0xFFFFu);
    m_spinFrom.SetRange(0, upper16);
    m_spinTo.SetRange(0, upper16);
}

// m_nFrom and m_nTo are authoritative here; the edit and spin values are overwritten from them.
// With m_nMax 9, bounds 12 and 3 become 9 and 3: a reversed range stays reversed.
void CToolDlg::ClampRange() {
    if (m_nFrom > m_nMax) m_nFrom = m_nMax;
    if (m_nTo > m_nMax) m_nTo = m_nMax;
    m_nFromEdit = m_nFromSpin = m_nFrom;
    m_nToEdit = m_nToSpin = m_nTo;
}

bool CToolDlg::CheckRange() {
    ClampRange();
    bool result = IsValidBaseName(BaseName());
    m_strRange = result ? RangeLine(BaseName(), m_nFrom, m_nTo, SeriesExtension()) : "Invalid file name";
    // A reason from NoRange overrides both the range line and "Invalid file name", and fails the
    // check even when the base name is valid.
    if (const char* none = NoRange()) {
        m_strRange = none;
        result = false;
    }
    // Pushed on failure too, so the controls show the clamped bounds and the reason.
    Push();
    return result;
}

// Each range check directly follows its own transfer, since a refusal puts the focus on the
// control exchanged last.
void CToolDlg::ExchangeBounds(CDataExchange* pDX, int idFromEdit, int idFromSpin, int idToEdit, int idToSpin) {
    DDX_Text(pDX, idFromEdit, m_nFromEdit);
    DDV_MinMaxUInt(pDX, m_nFromEdit, 0, m_nMax);
    DDX_Text(pDX, idFromSpin, m_nFromSpin);
    DDV_MinMaxUInt(pDX, m_nFromSpin, 0, m_nMax);
    DDX_Text(pDX, idToEdit, m_nToEdit);
    DDV_MinMaxUInt(pDX, m_nToEdit, 0, m_nMax);
    DDX_Text(pDX, idToSpin, m_nToSpin);
    DDV_MinMaxUInt(pDX, m_nToSpin, 0, m_nMax);
}

// Take's result is not consulted: with m_nMax 9, a typed 12 is refused but still committed, and
// ClampRange cuts it to 9 once the caller runs CheckRange.
void CToolDlg::CommitFromEdit() {
    Take();
    m_nFromSpin = m_nFromEdit;
    m_nFrom = m_nFromEdit;
}

void CToolDlg::CommitToEdit() {
    Take();
    m_nToSpin = m_nToEdit;
    m_nTo = m_nToEdit;
}

void CToolDlg::CommitFromSpin() {
    Take();
    m_nFromEdit = m_nFromSpin;
    m_nFrom = m_nFromSpin;
}

void CToolDlg::CommitToSpin() {
    Take();
    m_nToEdit = m_nToSpin;
    m_nTo = m_nToSpin;
}

void CToolDlg::OnInitDialog(platform::IDialogWindow& window) {
    m_pWindow = &window;
    Push();
    if (!m_resources.aboutMenu.empty()) m_pWindow->AppendSystemMenu(platform::kSysCommandAbout, m_resources.aboutMenu);
    m_pWindow->SetIcon(m_hIcon);
    StartSteps();
    // Comes after StartSteps, so the file is opened on a dialog that is already set up.
    if (!m_strStartFile.empty()) OpenGivenFile(m_strStartFile);
    // The platform then gives the focus to the first tab stop, "Do".
}

void CToolDlg::OnDropFile(const std::string& path) {
    if (m_bExchanging) return;
    m_trace.push_back("drop");
    OpenGivenFile(path);
}

void CToolDlg::OnKillFocus(int id) {
    if (m_bExchanging) return;
    m_trace.push_back("killfocus " + std::to_string(id));
    OnControlKillFocus(id);
}

int CToolDlg::OnDeltaPos(int id, int /*pos*/, int delta) {
    if (m_bExchanging) return 0;
    m_trace.push_back("deltapos " + std::to_string(id) + (delta > 0 ? " up" : " down"));
    OnControlDeltaPos(id);
    return 0;
}

void CToolDlg::OnCommand(int id) {
    if (m_bExchanging) return;
    m_trace.push_back("command " + std::to_string(id));
    if (id == platform::IDOK) {
        OnOK();
    } else if (id == platform::IDCANCEL) {
        OnCancel();
    } else {
        OnControlClick(id);
    }
}

void CToolDlg::OnSysCommand(unsigned id) {
    // Windows uses the low four bits of a system command id internally, so they are masked off
    // before the comparison.
    if ((id & 0xFFF0u) == platform::kSysCommandAbout) {
        m_trace.push_back("about");
        CAboutDlg about;
        m_pWindow->RunModal(MakeAboutTemplate(m_resources), about);
    } else {
        m_pWindow->DefaultSysCommand(id);
    }
}

void CToolDlg::OnHelp() {
    if (!m_pWindow) return;
    m_pWindow->MessageBox({m_resources.helpText, AppName() + " Help", platform::BoxIcon::Information});
}

void CToolDlg::OnOK() {
    // Do works with the values as last taken: it does not take the controls itself.
    if (DoCheck()) {
        bool done = false;
        try {
            done = DoOperation();
        } catch (const std::bad_alloc&) {
            // Memory that runs out in the work is an answer: each file is written whole or not
            // at all, and a bank replaced only once complete, so what stands is whole.
            ShowResult(kMemoryShort);
        }
        // After a bad_alloc done is still false, so running out of memory counts as FellShort.
        m_lastDo = done ? DoOutcome::Done : DoOutcome::FellShort;
    } else {
        m_lastDo = DoOutcome::Refused;
        ShowResult("Invalid data");
    }
}

void CToolDlg::OnCancel() {
    if (m_pWindow) m_pWindow->EndDialog(platform::IDCANCEL);
}

void CToolDlg::Browse(const std::string& defaultExtension, const std::string& filter, std::string& fileName) {
    const auto chosen = m_pWindow->OpenFile({defaultExtension, filter});
    if (!chosen) return;
    AcceptChosenFile(*chosen, fileName);
}

void CToolDlg::AcceptChosenFile(const std::string& chosen, std::string& fileName) {
    fileName = chosen;
    // For "/pics/a3.raw" the folder is "/pics"; a bare "a3.raw" has an empty parent and the
    // current folder stays.
    const std::filesystem::path folder = PathFromUtf8(fileName).parent_path();
    std::string why;
    if (!folder.empty()) SetCurrentFolder(Utf8FromPath(folder), why);  // a folder that cannot be entered leaves it as it was
    // Pushed before the check, so that a later Take reads the new name from the control and not
    // the old text.
    Push();
    DoCheck();
}

}  // namespace tool
