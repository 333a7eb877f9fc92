#include "zelsplit/SplitDlg.h"

#include "common/Series.h"

namespace zelsplit {

using namespace tool;

CSplitDlg::CSplitDlg() : CToolDlg(zelsplit::Resources()) {}

std::string_view CSplitDlg::SeriesExtension() const { return kRawExtension; }

void CSplitDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_SPINTO, m_spinTo);
    DDX_Control(pDX, IDC_SPINFROM, m_spinFrom);
    DDX_Control(pDX, IDC_ZELNAME);
    DDX_Control(pDX, IDC_RANGE);
    DDX_Control(pDX, IDC_RAWNAME);
    DDX_Control(pDX, IDC_FROM);
    DDX_Control(pDX, IDC_TO);
    DDX_Control(pDX, IDC_ZELINFO);
    DDX_Text(pDX, IDC_ZELNAME, m_strZelName);
    DDX_Text(pDX, IDC_ZELINFO, m_strZelInfo);
    DDX_Text(pDX, IDC_RAWNAME, m_strRawName);
    DDV_MaxChars(pDX, m_strRawName, kMaxBaseName);
    DDX_Text(pDX, IDC_FROM, m_nFromEdit);
    DDV_MinMaxUInt(pDX, m_nFromEdit, 0, m_nMax);
    DDX_Text(pDX, IDC_SPINFROM, m_nFromSpin);
    DDV_MinMaxUInt(pDX, m_nFromSpin, 0, m_nMax);
    DDX_Text(pDX, IDC_TO, m_nToEdit);
    DDV_MinMaxUInt(pDX, m_nToEdit, 0, m_nMax);
    DDX_Text(pDX, IDC_SPINTO, m_nToSpin);
    DDV_MinMaxUInt(pDX, m_nToSpin, 0, m_nMax);
    DDX_Text(pDX, IDC_RANGE, m_strRange);
}

void CSplitDlg::StartSteps() { CheckBankHeader(); }

void CSplitDlg::OnControlKillFocus(int id) {
    switch (id) {
        case IDC_ZELNAME: Take(); CheckBankHeader(); break;
        case IDC_RAWNAME: Take(); CheckRange(); break;
        case IDC_FROM: CommitFromEdit(); CheckRange(); break;
        case IDC_TO: CommitToEdit(); CheckRange(); break;
        default: break;
    }
}

void CSplitDlg::OnControlDeltaPos(int id) {
    switch (id) {
        case IDC_SPINFROM: CommitFromSpin(); CheckRange(); break;
        case IDC_SPINTO: CommitToSpin(); CheckRange(); break;
        default: break;
    }
}

void CSplitDlg::OnControlClick(int id) {
    if (id == IDC_BROWSE) Browse("zel", "ZEL Files (*.zel)|*.zel|All Files (*.*)|*.*||", m_strZelName);
}

}  // namespace zelsplit
