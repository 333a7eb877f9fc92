// The palette check and transfer of an arbitrary palette into arbitrary PCX files. The first
// two bytes split the input: palette, then three PCX files. A PCX file never changes length;
// one that was changed holds the palette's triples in its last 768 bytes and nothing else new.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "pcxtint/TintDlg.h"
#include "platform/HeadlessWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolder();
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, static_cast<std::size_t>(data[0] | (data[1] << 8)) * 2);
    const std::span<const std::uint8_t> palette(data + 2, split);
    const std::span<const std::uint8_t> rest(data + 2 + split, size - 2 - split);
    fuzz::WriteBytes("p.pal", palette);
    std::vector<std::vector<std::uint8_t>> before;
    for (std::size_t k = 0; k < 3; ++k) {
        // PCX file k: the rest, shifted and cut so that the three differ.
        const std::size_t from = std::min(rest.size(), k * 97);
        std::vector<std::uint8_t> pcx(rest.begin() + static_cast<std::ptrdiff_t>(from), rest.end());
        if (k == 2 && pcx.size() < 800) pcx.resize(800 + (rest.empty() ? 0 : rest[0]), 0x33);
        fuzz::WriteBytes("x" + std::to_string(k) + ".pcx", pcx);
        before.push_back(pcx);
    }
    pcxtint::CTintDlg dlg;
    platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
    dlg.m_strPalName = "p.pal";
    dlg.m_strPcxName = "x";
    dlg.m_nFrom = 2;
    dlg.m_nTo = 0;
    const bool passed = dlg.CheckPaletteFile();
    // The transfer runs whatever the check said: it must hold on any palette bytes.
    dlg.TintPcxFiles();
    for (std::size_t k = 0; k < 3; ++k) {
        const auto after = fuzz::ReadBytes("x" + std::to_string(k) + ".pcx");
        fuzz::Check(after.size() == before[k].size(), "a PCX file changed its length");
        if (after == before[k]) continue;
        fuzz::Check(palette.size() >= 1048, "a PCX file changed by a palette without its 256 entries");
        fuzz::Check(after.size() >= 768, "a PCX file shorter than its palette area was written");
        const std::size_t area = after.size() - 768;
        fuzz::Check(std::equal(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(area), before[k].begin()),
                    "bytes before the palette area changed");
        for (std::size_t i = 0; i < 768; ++i)
            fuzz::Check(after[area + i] == palette[24 + 4 * (i / 3) + i % 3], "a palette byte is not the palette's");
    }
    (void)passed;
    return 0;
}
