#pragma once
// An image of palette indices, as every reader here gives one: width * height bytes, row by
// row, top row first.
#include <cstdint>
#include <vector>

namespace picture {

struct IndexedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace picture
