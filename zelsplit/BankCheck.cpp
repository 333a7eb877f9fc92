#include <array>

#include "io/FileIo.h"
#include "tool/Series.h"
#include "zel/ZelFormat.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {

using namespace tool;

bool CSplitDlg::CheckBankHeader() {
    m_nMax = 0;
    bool headerOk = false;
    m_noImages = false;
    if (m_strZelName.empty()) {
        m_strZelInfo = "File name is empty";
    } else if (auto file = CFile::OpenRead(m_strZelName); !file) {
        m_strZelInfo = "File not found";
    } else {
        std::array<std::uint8_t, zel::kHeaderSize> bytes{};
        const auto header = file->Read(bytes) == bytes.size() ? zel::ReadHeader(bytes) : std::nullopt;
        if (!header) {
            m_strZelInfo = "Invalid file length";
        } else {
            const auto length = file->Length();
            // The largest index moves before the length is compared, so an inconsistent
            // header moves it too. A bank of no images has none: its range is not the whole
            // of 0 ... 4294967295 that the count less one would give.
            m_nMax = header->imageCount == 0 ? 0 : header->imageCount - 1u;
            if (!length || *length != header->fileSize) {
                m_strZelInfo = "Invalid file format";
            } else if (header->imageCount == 0) {
                m_strZelInfo = "0 images (" + Num(header->width) + " x " + Num(header->height) + ")";
                m_noImages = true;
            } else {
                m_strZelInfo = Num(header->imageCount) + " images (" + Num(header->width) + " x " +
                               Num(header->height) + ")";
                headerOk = true;
            }
        }
    }
    SetUpDownRange(m_nMax);
    const bool rangeOk = CheckRange();
    return headerOk && rangeOk;
}

}  // namespace zelsplit
