#include "io/FileIo.h"
#include "tool/Series.h"
#include "picture/Pcx.h"
#include "picture/RiffPalette.h"
#include "pcxtint/TintDlg.h"

namespace pcxtint {

using namespace tool;

namespace {

// Rewrites the last 768 bytes of an existing PCX file in place; its length never changes.
// A file too short to hold a palette is left as it is. It counts only when all 256 triples
// were written and the close succeeded. The writer's lock is held meanwhile, so that another
// writer of the file that takes it (zeltool, another tint) waits its turn.
bool TintPcxFile(const std::string& name, const picture::Palette& palette) {
    std::string why;
    const auto lock = CFileLock::Take(name, {}, why);
    auto file = CFile::OpenUpdate(name);
    // The seek fails for a file shorter than the palette area.
    if (!file || !file->SeekFromEnd(picture::kPcxPaletteSize)) return false;
    const bool written = file->WriteAll(palette);
    const bool closed = file->Close();
    return written && closed;
}

}  // namespace

bool CTintDlg::TintPcxFiles() {
    std::uint64_t done = 0;
    std::uint64_t total = 1;
    const auto file = ReadWholeFile(m_strPalName);
    const auto palette = file ? picture::PaletteFromRiff(file->Bytes()) : std::nullopt;
    if (palette) {
        const OrderedRange range = OrderRange(m_nFrom, m_nTo);
        total = range.total;
        for (std::uint64_t n = range.lo; n <= range.hi; ++n) {
            if (TintPcxFile(SeriesName(m_strPcxName, static_cast<std::uint32_t>(n), kPcxExtension), *palette)) ++done;
        }
    }
    ShowResult("Palette changed in " + Num(done) + " pcx files from " + Num(total));
    return done == total;
}

}  // namespace pcxtint
