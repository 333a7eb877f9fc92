#include <array>

#include "common/FileIo.h"
#include "pcxtint/Palette.h"
#include "pcxtint/TintDlg.h"

namespace pcxtint {

using namespace tool;

bool CTintDlg::CheckPaletteFile() {
    bool result = false;
    if (m_strPalName.empty()) {
        m_strPalInfo = "File name is empty";
    } else if (auto file = CFile::OpenRead(m_strPalName); !file) {
        m_strPalInfo = "File not found";
    } else {
        std::array<std::uint8_t, kPaletteHeaderSize> header{};
        const auto length = file->Read(header) == header.size() ? file->Length() : std::nullopt;
        if (!length) {
            m_strPalInfo = "Invalid file length";
        } else if (!IsPaletteHeader(header, *length)) {
            m_strPalInfo = "Not supported file format";
        } else if (*length < kPaletteFileSize) {
            // The header is right, but the file ends before its 256 entries do.
            m_strPalInfo = "Invalid file length";
        } else {
            m_strPalInfo = "256 colors";
            result = true;
        }
    }
    Push();
    return result;
}

}  // namespace pcxtint
