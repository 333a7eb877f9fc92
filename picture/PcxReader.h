#pragma once
// Decodes the kind of PCX file pcxtint updates: 8 bits per pixel, one plane, run-length
// encoded, its 256 colours in the last 768 bytes. Every run and every row is checked against
// the room left in the picture and the bytes left before the palette; any other kind of PCX
// file is refused with words that say what it is (bits per pixel, planes).
#include <cstdint>
#include <span>
#include <string>

#include "picture/IndexedImage.h"
#include "picture/Palette.h"

namespace picture {

// The most decoded bytes a file may declare: what a bank can hold.
inline constexpr std::uint64_t kMaxPcxBytes = 0xFFFFFFFFu;

// False, with `why`, for a file that is not such a PCX file or is malformed; `image` and
// `palette` are then of no use.
bool ReadPcx8(std::span<const std::uint8_t> file, IndexedImage& image, Palette& palette, std::string& why);

}  // namespace picture
