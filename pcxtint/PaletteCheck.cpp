/*
 * Judges the palette file from its first bytes and its length alone, without reading the colour
 * entries, and shows the verdict in the dialog.
 */
#include <array>

#include "io/FileIo.h"
#include "picture/RiffPalette.h"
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
        std::array<std::uint8_t, picture::kPaletteHeaderSize> header{};
        const std::size_t got = file->Read(header);
        const auto length = file->Length();
        // Only the bytes really read are passed on, so the zeros that pad a short file's buffer
        // never count as header.
        const auto verdict = length ? picture::CheckPaletteHeader(std::span(header).first(got), *length)
                                    : picture::PaletteVerdict{false, "Invalid file length"};
        m_strPalInfo = verdict.text;
        result = verdict.ok;
    }
    Push();
    return result;
}

}  // namespace pcxtint
