/*
 * Carries values between the dialog's controls and its members, and reruns CheckRawSeries after
 * the edits and spin steps handled here. Leaving a name or size field calls Take first, while
 * From, To and their spins go through a commit of their own. The check therefore works on members
 * already brought up to date.
 */
#include "zelmerge/MergeDlg.h"

#include "tool/Series.h"

namespace zelmerge {

using namespace tool;

CMergeDlg::CMergeDlg() : CToolDlg(zelmerge::Resources()) { m_nMax = kMaxIndex; }

std::string_view CMergeDlg::SeriesExtension() const { return kRawExtension; }

void CMergeDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_RAWNAME);
    DDX_Control(pDX, IDC_FROM);
    DDX_Control(pDX, IDC_SPINFROM, m_spinFrom);
    DDX_Control(pDX, IDC_TO);
    DDX_Control(pDX, IDC_SPINTO, m_spinTo);
    DDX_Control(pDX, IDC_WIDTH);
    DDX_Control(pDX, IDC_HEIGHT);
    DDX_Control(pDX, IDC_RANGE);
    DDX_Control(pDX, IDC_ZELNAME);
    DDX_Text(pDX, IDC_RAWNAME, m_strRawName);
    DDV_MaxChars(pDX, m_strRawName, kMaxBaseName);
    ExchangeBounds(pDX, IDC_FROM, IDC_SPINFROM, IDC_TO, IDC_SPINTO);
    DDX_Text(pDX, IDC_WIDTH, m_nWidth);
    // Wider than the bank's own limit: a width of 70000 passes here and is refused by
    // CheckRawSeries, with a status line instead of a message box.
    DDV_MinMaxUInt(pDX, m_nWidth, 0, kMaxEditSize);
    DDX_Text(pDX, IDC_HEIGHT, m_nHeight);
    DDV_MinMaxUInt(pDX, m_nHeight, 0, kMaxEditSize);
    DDX_Text(pDX, IDC_RANGE, m_strRange);
    DDX_Text(pDX, IDC_ZELNAME, m_strZelName);
}

void CMergeDlg::StartSteps() {
    m_spinFrom.SetRange(0, static_cast<int>(kMaxIndex));
    m_spinTo.SetRange(0, static_cast<int>(kMaxIndex));
    // Run once at the start so that the status line is filled before any input.
    CheckRawSeries();
}

void CMergeDlg::OnControlKillFocus(int id) {
    switch (id) {
        case IDC_ZELNAME:
        case IDC_RAWNAME:
        case IDC_WIDTH:
        case IDC_HEIGHT: Take(); CheckRawSeries(); break;
        case IDC_FROM: CommitFromEdit(); CheckRawSeries(); break;
        case IDC_TO: CommitToEdit(); CheckRawSeries(); break;
        default: break;
    }
}

void CMergeDlg::OnControlDeltaPos(int id) {
    switch (id) {
        case IDC_SPINFROM: CommitFromSpin(); CheckRawSeries(); break;
        case IDC_SPINTO: CommitToSpin(); CheckRawSeries(); break;
        default: break;
    }
}

}  // namespace zelmerge
