#pragma once
// An icon as pixel data: images of several sizes, each row-major 0xAARRGGBB.
#include <cstdint>
#include <vector>

namespace platform {

struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> argb;
};

struct IconSet {
    std::vector<IconImage> images;
};

}  // namespace platform
