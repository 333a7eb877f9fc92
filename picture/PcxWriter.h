#pragma once
// Encodes an image of indices as an 8-bit PCX file of one plane, run-length encoded, its 256
// colours in the last 768 bytes behind the marker: the kind PcxReader.h reads and pcxtint
// updates. Rows are padded to an even number of bytes, as the format asks.
#include <cstdint>
#include <vector>

#include "picture/IndexedImage.h"
#include "picture/Palette.h"

namespace picture {

// The largest side a PCX header can name (its window is 16-bit, both ends in).
inline constexpr std::uint32_t kMaxPcxSide = 0xFFFF;

// False (and `out` untouched) for an image of no pixels, one whose side passes kMaxPcxSide,
// or whose pixels are not width x height.
bool WritePcx8(const IndexedImage& image, const Palette& palette, std::vector<std::uint8_t>& out);

}  // namespace picture
