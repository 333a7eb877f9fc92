#pragma once
// pcxtint's main dialog: a palette file name (typed or browsed), whether it is a usable
// 256-colour palette, a base name and a range of PCX files; Do writes the palette into them.
#include <string>

#include "tool/FileSeriesDlg.h"

namespace pcxtint {

enum : int {
    IDC_PALNAME = tool::IDC_FILENAME,
    IDC_BROWSE = tool::IDC_BROWSEFILE,
    IDC_PALINFO = tool::IDC_FILEINFO,
    IDC_PCXNAME = tool::IDC_BASENAME,
    IDC_FROM = tool::IDC_FROMEDIT,
    IDC_SPINFROM = tool::IDC_FROMSPIN,
    IDC_TO = tool::IDC_TOEDIT,
    IDC_SPINTO = tool::IDC_TOSPIN,
    IDC_RANGE = tool::IDC_RANGELINE,
};

inline constexpr std::uint32_t kMaxIndex = 999;

const tool::ToolResources& Resources();

class CTintDlg : public tool::CFileSeriesDlg {
public:
    CTintDlg();

    std::string m_strPalName;
    std::string m_strPalInfo;
    std::string m_strPcxName;

    // Checks that the palette file is a RIFF palette of exactly 256 colours.
    bool CheckPaletteFile();
    // Writes the palette's colours into the last 768 bytes of each PCX file of the range.
    bool TintPcxFiles();

    bool DoCheck() override { return CheckPaletteFile(); }
    bool DoOperation() override { return TintPcxFiles(); }

protected:
    void DoDataExchange(tool::CDataExchange* pDX) override;
    void StartSteps() override;
    const std::string& BaseName() const override { return m_strPcxName; }
    std::string_view SeriesExtension() const override;
    const char* BrowseExtension() const override { return "pal"; }
    const char* BrowseFilter() const override { return "Palette Files (*.pal)|*.pal|All Files (*.*)|*.*||"; }
    std::string& FileNameValue() override { return m_strPalName; }
};

}  // namespace pcxtint
