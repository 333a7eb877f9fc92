/*
 * Recognises a PCX file by its header and takes the 256 colours from its end. PcxPalette256 runs
 * IsPcx first, which guarantees the full header before the bits and planes are read. Each refusal
 * sets a reason, and the palette is returned as a copy.
 */
#include "picture/Pcx.h"

#include <algorithm>

namespace picture {

bool IsPcx(std::span<const std::uint8_t> file) {
    return file.size() >= kPcxHeaderSize && file[0] == kPcxManufacturer && file[1] <= 5 && file[2] <= 1;
}

std::optional<Palette> PcxPalette256(std::span<const std::uint8_t> file, std::string& why) {
    if (!IsPcx(file)) {
        why = "not a PCX file";
        return std::nullopt;
    }
    const unsigned bits = file[kPcxBitsOffset];
    const unsigned planes = file[kPcxPlanesOffset];
    if (bits != 8 || planes != 1) {
        why = "a PCX file with " + std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " per pixel and " +
              std::to_string(planes) + (planes == 1 ? " plane" : " planes") + " has no 256-colour palette";
        return std::nullopt;
    }
    // At least 128 + 1 + 768 = 897 bytes, so the marker cannot fall inside the header.
    if (file.size() < kPcxHeaderSize + 1 + kPcxPaletteSize ||
        file[file.size() - kPcxPaletteSize - 1] != kPcxPaletteMarker) {
        why = "an 8-bit PCX file without its 256-colour palette at the end";
        return std::nullopt;
    }
    Palette palette{};
    const auto area = file.last(kPcxPaletteSize);
    std::copy(area.begin(), area.end(), palette.begin());
    return palette;
}

}  // namespace picture
