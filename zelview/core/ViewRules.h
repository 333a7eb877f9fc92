#pragma once
// The rules of what the grid shows and how the keys move through it, made once for both
// windows: where a key takes the current image, the zoom of one image large, and the onion
// skin (the frame before, faintly, where this one is background).
#include <cstdint>
#include <vector>

#include "picture/Palette.h"

namespace zelview {

enum class GridKey { kLeft, kRight, kUp, kDown, kHome, kEnd, kPageUp, kPageDown };

// The image `key` makes current, from `current` of `count` in `columns` columns with `rows`
// rows in sight (a page); it stays within the images.
std::uint64_t MovedBy(GridKey key, std::uint64_t current, std::uint64_t count, std::uint64_t columns, std::uint64_t rows);

// One image large: the largest whole zoom at which a `width` x `height` image fits a view of
// `viewWidth` x `viewHeight` with a margin, from 1 to four times the grid's largest.
int FrameZoom(std::uint32_t width, std::uint32_t height, int viewWidth, int viewHeight);

// The onion skin's weight over this frame: 0.3.
inline constexpr std::uint8_t kOnionAlpha = 77;
// The frame before as a faint layer over `frame`: RGBA, not premultiplied, where this frame is
// background (index 0) and the one before is not, in the `shown` palette's colours; clear
// elsewhere. Empty when the two are not of one size.
std::vector<std::uint8_t> OnionLayer(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& before,
                                     const picture::Palette& shown);

}  // namespace zelview
