#pragma once
// The colours an index stands for: 256 red, green, blue triples, the layout of a PCX file's
// palette area. Banks and raw files hold indices only; a palette comes from a RIFF palette
// file, an 8-bit PCX file, or the grayscale ramp.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace picture {

inline constexpr std::size_t kPaletteEntries = 256;
using Palette = std::array<std::uint8_t, 3 * kPaletteEntries>;

// Index i shown as (i, i, i).
Palette GrayscalePalette();

// A palette file's colours, told by content: an 8-bit PCX file gives its own 256 colours;
// anything else is checked as a RIFF palette and refused in the palette check's words.
struct PaletteLoad {
    std::optional<Palette> palette;
    std::string error;  // why there is none
};
PaletteLoad PaletteFromFile(std::span<const std::uint8_t> file);

}  // namespace picture
