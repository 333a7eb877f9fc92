#pragma once
// A palette as a palette file gives it (PaletteFormats.h reads and writes the files).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "picture/Palette.h"

namespace picture {

enum class PaletteFormat { kRiff, kPcx, kJasc, kGimp, kAct, kPaintNet, kHex, kPng, kRaw };

inline constexpr std::array<std::uint8_t, kPaletteEntries> OpaqueAlpha() {
    std::array<std::uint8_t, kPaletteEntries> alpha{};
    for (auto& a : alpha) a = 0xFF;
    return alpha;
}

// A palette as a file gives it: from 1 to 256 colours (the indices past them black), each
// with an alpha (a transparent index is an entry of alpha 0).
struct PaletteColours {
    Palette colours{};
    std::size_t count = 0;
    std::array<std::uint8_t, kPaletteEntries> alpha = OpaqueAlpha();
    PaletteFormat format = PaletteFormat::kRiff;  // the format it was read from
    std::string name;                             // its own name, where the format has one
    std::string note;                             // what the reader made of it, for the user

    bool HasAlpha() const;
    // The same colours, count and alpha.
    bool SameAs(const PaletteColours& other) const;
};

// All 256 entries of `colours`, opaque: a palette that no file gave (a PCX file's own, the
// grayscale ramp, the one a step of the edit model brings back).
inline PaletteColours WholePalette(const Palette& colours, std::size_t count = kPaletteEntries) {
    PaletteColours p;
    p.colours = colours;
    p.count = count;
    return p;
}

}  // namespace picture
