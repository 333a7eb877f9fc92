#pragma once
// One image's row records with every pixel byte put through a table of 256 indices that keeps
// 0 at 0 and sends no other index to 0: each row's stretch keeps its place and length, so the
// records keep their layout and only the bytes of the stretches change.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zel {

// The records of an image of width x height that begin at records[0], mapped into `out`
// (exactly as many bytes as the image's records take); the indices its pixels use are added
// to `used`. False when the records break the format (`out` then means nothing).
bool MapRecords(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                const std::array<std::uint8_t, 256>& map, std::vector<std::uint8_t>& out, std::bitset<256>& used);

}  // namespace zel
