#pragma once
// The colours an index stands for: 256 red, green, blue triples, the layout of a PCX file's
// palette area. Banks and raw files hold indices only; a palette comes from a palette file
// (PaletteFile.h) or the grayscale ramp.
#include <array>
#include <cstddef>
#include <cstdint>

namespace picture {

inline constexpr std::size_t kPaletteEntries = 256;
using Palette = std::array<std::uint8_t, 3 * kPaletteEntries>;

// Index i shown as (i, i, i).
Palette GrayscalePalette();

}  // namespace picture
