#include "picture/PaletteFile.h"

#include "picture/Pcx.h"
#include "picture/RiffPalette.h"

namespace picture {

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
