/*
 * Fits the shared file-and-series dialog to palettes and PCX files. The limit of 999 goes into
 * both m_nMax and the spin ranges, and a first check fills the content line.
 */
#include "pcxtint/TintDlg.h"

#include "tool/Series.h"

namespace pcxtint {

using namespace tool;

CTintDlg::CTintDlg() : CFileSeriesDlg(pcxtint::Resources()) { m_nMax = kMaxIndex; }

std::string_view CTintDlg::SeriesExtension() const { return kPcxExtension; }

void CTintDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeFileAndSeries(pDX, m_strPalName, m_strPalInfo, m_strPcxName);
}

void CTintDlg::StartSteps() {
    m_spinFrom.SetRange(0, static_cast<int>(kMaxIndex));
    m_spinTo.SetRange(0, static_cast<int>(kMaxIndex));
    CheckPaletteFile();
}

}  // namespace pcxtint
