#pragma once
// The colours of a palette file of any format the tools read (PaletteFormats.h), as the
// conversions and the viewer use them: 256 entries, those past the file's count black.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picture/Palette.h"

namespace picture {

struct PaletteLoad {
    std::optional<Palette> palette;
    std::string error;        // why there is none
    std::size_t entries = 0;  // how many colours the file has (matching uses these alone)
    std::string note;         // what the reader made of the file, when there is something to say
};
PaletteLoad PaletteFromFile(std::span<const std::uint8_t> file);

}  // namespace picture
