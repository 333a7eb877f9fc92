#pragma once
// zelsplit's main dialog: a ZEL file name (typed or browsed), what the bank holds, a base
// name and a range of image indices; Do dumps those images as numbered raw files.
#include <string>

#include "tool/FileSeriesDlg.h"

namespace zelsplit {

enum : int {
    IDC_ZELNAME = tool::IDC_FILENAME,
    IDC_BROWSE = tool::IDC_BROWSEFILE,
    IDC_ZELINFO = tool::IDC_FILEINFO,
    IDC_RAWNAME = tool::IDC_BASENAME,
    IDC_FROM = tool::IDC_FROMEDIT,
    IDC_SPINFROM = tool::IDC_FROMSPIN,
    IDC_TO = tool::IDC_TOEDIT,
    IDC_SPINTO = tool::IDC_TOSPIN,
    IDC_RANGE = tool::IDC_RANGELINE,
};

const tool::ToolResources& Resources();

class CSplitDlg : public tool::CFileSeriesDlg {
public:
    CSplitDlg();

    std::string m_strZelName;
    std::string m_strZelInfo;
    std::string m_strRawName;

    // Reads the bank's header, reports it on the content line, sets the largest index and
    // the up-down ranges, then checks the range.
    bool CheckBankHeader();
    // Decodes the images of the range and writes each as a raw file of the series.
    bool DumpImages();

    // After a dump: the first raw file that could not be written and the system's words for
    // why ("r67.raw: no space left on device"), empty when none failed; the files it could
    // not finish are removed. The dialog's result keeps its own words; zeltool says this too.
    const std::string& WriteFailure() const { return m_writeFailure; }

    bool DoCheck() override { return CheckBankHeader(); }
    bool DoOperation() override { return DumpImages(); }

protected:
    void DoDataExchange(tool::CDataExchange* pDX) override;
    void StartSteps() override;
    const std::string& BaseName() const override { return m_strRawName; }
    std::string_view SeriesExtension() const override;
    const char* BrowseExtension() const override { return "zel"; }
    const char* BrowseFilter() const override { return "ZEL Files (*.zel)|*.zel|All Files (*.*)|*.*||"; }
    std::string& FileNameValue() override { return m_strZelName; }
    const char* NoRange() const override { return m_noImages ? "No images to dump" : nullptr; }

private:
    std::string m_writeFailure;
    bool m_noImages = false;  // the bank checked last holds no images
};

}  // namespace zelsplit
