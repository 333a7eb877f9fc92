#pragma once
// An index marked in the grid (the pointer over its swatch): every other entry is shown faded
// far towards gray, the same in both windows.
#include <cstddef>

#include "picture/Palette.h"

namespace zelview {

inline picture::Palette MarkedPalette(const picture::Palette& shown, unsigned marked) {
    picture::Palette faded = shown;
    for (std::size_t i = 0; i < picture::kPaletteEntries; ++i)
        if (i != marked)
            for (std::size_t c = 0; c < 3; ++c) faded[3 * i + c] = static_cast<std::uint8_t>((shown[3 * i + c] + 3 * 128) / 4);
    return faded;
}

}  // namespace zelview
