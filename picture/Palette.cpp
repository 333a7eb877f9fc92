/*
 * Fills a palette with a gray ramp: entry 200 takes bytes 600 to 602, all 200.
 */
#include "picture/Palette.h"

namespace picture {

Palette GrayscalePalette() {
    Palette palette{};
    for (std::size_t i = 0; i < kPaletteEntries; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i);
    return palette;
}

}  // namespace picture
