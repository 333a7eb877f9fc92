#include "picture/Palette.h"

#include "picture/Pcx.h"
#include "picture/RiffPalette.h"

namespace picture {

Palette GrayscalePalette() {
    Palette palette{};
    for (std::size_t i = 0; i < kPaletteEntries; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i);
    return palette;
}

PaletteLoad PaletteFromFile(std::span<const std::uint8_t> file) {
    if (IsPcx(file)) {
        std::string why;
        if (auto palette = PcxPalette256(file, why)) return {palette, {}};
        return {std::nullopt, why};
    }
    const PaletteVerdict verdict = CheckPaletteHeader(file, file.size());
    if (!verdict.ok) return {std::nullopt, verdict.text};
    return {PaletteFromRiff(file), {}};
}

}  // namespace picture
