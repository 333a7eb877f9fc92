#include "io/FileIo.h"
#include "tool/Series.h"
#include "zelmerge/MergeDlg.h"

namespace zelmerge {

using namespace tool;

bool CMergeDlg::CheckRawSeries() {
    ClampRange();
    bool result = IsValidBaseName(m_strRawName);
    if (!result) {
        m_strRange = "Invalid file name";
    } else if (m_nWidth > kMaxImageSide || m_nHeight > kMaxImageSide) {
        // The bank keeps 16 bits of each; a bank with cut dimensions is never written.
        m_strRange = "Width and height must be at most " + Num(kMaxImageSide);
        result = false;
    }
    if (result) {
        // The ordered range, as the pack walks it: a reversed range is checked too.
        const OrderedRange range = OrderRange(m_nFrom, m_nTo);
        const std::uint64_t imageBytes = std::uint64_t{m_nWidth} * m_nHeight;
        for (std::uint64_t i = range.lo; result && i <= range.hi; ++i) {
            const std::string name = SeriesName(m_strRawName, static_cast<std::uint32_t>(i), kRawExtension);
            auto file = CFile::OpenRead(name);
            if (!file) {
                m_strRange = name + " file not found";
                result = false;
            } else if (file->Length() != imageBytes) {
                m_strRange = name + " file invalid";
                result = false;
            }
        }
    }
    if (result) {
        if (m_strZelName.empty()) {
            m_strRange = "Zel file name empty";
            result = false;
        } else {
            m_strRange = RangeLine(m_strRawName, m_nFrom, m_nTo, kRawExtension);
        }
    }
    Push();
    return result;
}

}  // namespace zelmerge
