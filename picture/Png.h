#pragma once
// Indexed PNG files, the form paint programs (and the game's artists) exchange 8-bit images
// in. Writing gives colour type 3 with 8 bits, a palette of all 256 entries and, if asked,
// a tRNS chunk that makes index 0 fully transparent. Reading gives the indices a file
// stores, never re-mapped through its own palette:
//   - palette files of 1, 2, 4 or 8 bits: the stored indices;
//   - 8-bit grayscale: the value is the index;
//   - 8-bit RGB or RGBA, only with a palette to look the colours up in: each colour must be
//     exactly one of its entries (the first, if it occurs twice); a fully transparent pixel
//     is index 0.
// Everything else (16 bits, grayscale of fewer bits, grayscale with alpha) is refused with
// words that say what the file is.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/IndexedImage.h"
#include "picture/Palette.h"

namespace picture {

// What a reader may accept, checked against the file's header before anything is
// allocated: its sides, and the bytes its pixels take once decoded.
struct PngLimits {
    std::uint32_t maxWidth = 65535;
    std::uint32_t maxHeight = 65535;
    std::uint64_t maxBytes = 0xFFFFFFFFu;
};

// Reads the PNG file `file` into `image` (whose buffer is reused). `colours` looks up the
// colours of an RGB or RGBA file; without it such a file is refused. False, with `error`
// saying why, for anything that is not a whole, well-formed PNG of a kind above: a failed
// CRC, a file cut short, bytes after its end, a size past the limits.
bool ReadIndexedPng(std::span<const std::uint8_t> file, const Palette* colours, const PngLimits& limits,
                    IndexedImage& image, std::string& error);

// Encodes width * height indices as an indexed PNG into `out` (replacing what it held).
// False only when memory is short.
bool WriteIndexedPng(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                     const Palette& palette, bool transparentZero, std::vector<std::uint8_t>& out);

}  // namespace picture
