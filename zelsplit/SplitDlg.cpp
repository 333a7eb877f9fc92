/*
 * Fits the shared file-and-series dialog to ZEL banks: its resources, its three texts, the raw
 * extension and a header check at start.
 */
#include "zelsplit/SplitDlg.h"

#include "tool/Series.h"

namespace zelsplit {

using namespace tool;

CSplitDlg::CSplitDlg() : CFileSeriesDlg(zelsplit::Resources()) {}

std::string_view CSplitDlg::SeriesExtension() const { return kRawExtension; }

void CSplitDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeFileAndSeries(pDX, m_strZelName, m_strZelInfo, m_strRawName);
}

void CSplitDlg::StartSteps() { CheckBankHeader(); }

}  // namespace zelsplit
