#pragma once
// A palette from a file of either kind the tools read, told by its content.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picture/Palette.h"

namespace picture {

// A palette file's colours, told by content: an 8-bit PCX file gives its own 256 colours;
// anything else is checked as a RIFF palette and refused in the palette check's words.
struct PaletteLoad {
    std::optional<Palette> palette;
    std::string error;  // why there is none
};
PaletteLoad PaletteFromFile(std::span<const std::uint8_t> file);

}  // namespace picture
