#pragma once
// zelmerge's main dialog: the base name and range of a raw series, the images' width and
// height, and the ZEL file to create; Do packs the series into that bank.
#include <string>

#include "tool/Series.h"
#include "tool/ToolDlg.h"
#include "zel/ZelLayout.h"

namespace zelmerge {

enum : int {
    IDC_ZELNAME = 1000,
    IDC_RAWNAME = 1001,
    IDC_FROM = 1002,
    IDC_SPINFROM = 1003,
    IDC_TO = 1004,
    IDC_SPINTO = 1005,
    IDC_WIDTH = 1006,
    IDC_HEIGHT = 1007,
    IDC_RANGE = 1008,
};

inline constexpr std::uint32_t kMaxIndex = tool::kMaxSeriesIndex;
inline constexpr std::uint32_t kMaxEditSize = 2147483647;
inline constexpr std::uint32_t kMaxImageSide = zel::kMaxImageSide;

const tool::ToolResources& Resources();

class CMergeDlg : public tool::CToolDlg {
public:
    CMergeDlg();

    std::string m_strRawName;
    std::string m_strZelName;
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nHeight = 0;

    // Checks that every raw file of the range exists with width x height bytes and that a
    // ZEL name is given; the status line says what is wrong or shows the range.
    bool CheckRawSeries();
    // Encodes the raw files of the range, ascending, into a new bank.
    bool PackImages();

    bool DoCheck() override { return CheckRawSeries(); }
    bool DoOperation() override { return PackImages(); }
    // After a pack that could not write its bank: the bank and the system's words for why
    // ("out.zel: no space left on device"), empty otherwise. The old bank stays; the
    // dialog's result keeps its own words, and zeltool says this too.
    const std::string& WriteFailure() const { return m_writeFailure; }

protected:
    void DoDataExchange(tool::CDataExchange* pDX) override;
    void StartSteps() override;
    const std::string& BaseName() const override { return m_strRawName; }
    std::string_view SeriesExtension() const override;
    void OnControlKillFocus(int id) override;
    void OnControlDeltaPos(int id) override;

private:
    std::string m_writeFailure;
};

}  // namespace zelmerge
