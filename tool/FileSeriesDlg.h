#pragma once
// The dialog that zelsplit and pcxtint share: a file name with Browse (1000, 1001), a
// content line (1002), the base name of a series (1003), From and To with their up-down
// controls (1004 ... 1007) and the range line (1008). The tool supplies its check of the
// file (DoCheck), its operation and its values.
#include <string>

#include "tool/ToolDlg.h"

namespace tool {

enum : int {
    IDC_FILENAME = 1000,
    IDC_BROWSEFILE = 1001,
    IDC_FILEINFO = 1002,
    IDC_BASENAME = 1003,
    IDC_FROMEDIT = 1004,
    IDC_FROMSPIN = 1005,
    IDC_TOEDIT = 1006,
    IDC_TOSPIN = 1007,
    IDC_RANGELINE = 1008,
};

// The texts that differ between the two tools' main dialogs.
struct FileSeriesTexts {
    std::string caption, fileLabel, contentLabel, seriesLabel, rangeLabel;
};
// Template 102 of such a dialog: the controls in tab order, positions in dialog units.
platform::DialogTemplate MakeFileSeriesTemplate(const FileSeriesTexts& texts);

class CFileSeriesDlg : public CToolDlg {
public:
    using CToolDlg::CToolDlg;

protected:
    // The exchange in the dialogs' order: bind 1007, 1005, 1000, 1008, 1003, 1004, 1006,
    // 1002; text 1000, 1002, 1003 with its 4-character limit; 1004 ... 1007 each with the
    // range 0 ... m_nMax; text 1008.
    void ExchangeFileAndSeries(CDataExchange* pDX, std::string& fileName, std::string& info, std::string& baseName);

    // Browse's default extension and filter, and the value it fills.
    virtual const char* BrowseExtension() const = 0;
    virtual const char* BrowseFilter() const = 0;
    virtual std::string& FileNameValue() = 0;

    void OnControlKillFocus(int id) override;
    void OnControlDeltaPos(int id) override;
    void OnControlClick(int id) override;
    void OpenGivenFile(const std::string& path) override;
};

}  // namespace tool
