#pragma once
// The operations on one whole image of indices that zelview's Image menu and zeltool's flip and
// resize share: flips, rotations, a wrapping shift, clearing, and a new canvas size with the
// image kept at one of nine anchors.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace picture {

// An image's indices, row by row.
struct Raster {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    bool Inside(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t& At(std::int64_t x, std::int64_t y) { return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]; }
    std::uint8_t At(std::int64_t x, std::int64_t y) const { return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]; }
};

// A rotation by 90 degrees is of a square image only.
enum class ImageOp { kFlipHorizontal, kFlipVertical, kRotate180, kRotateRight, kRotateLeft, kShiftLeft, kShiftRight, kShiftUp, kShiftDown, kClear };
// False (and nothing changed) for a rotation by 90 degrees of an image that isn't square.
bool Apply(Raster& r, ImageOp op);

// Where the old image sits on a new canvas: a corner, the middle of a side, or the centre.
enum class Anchor { kCenter, kNorth, kNorthEast, kEast, kSouthEast, kSouth, kSouthWest, kWest, kNorthWest };
struct AnchorName {
    Anchor anchor;
    const char* word;  // "center", "n", "ne", ... as zeltool's --anchor takes it
    const char* name;  // "Centre", "Top", "Top right", ... as a dialog shows it
};
const std::vector<AnchorName>& Anchors();
std::optional<Anchor> AnchorOfWord(std::string_view word);

// `image` on a canvas of width x height: what lies outside it is cut off, new room is index 0.
// Centred, the odd pixel of an odd difference is added or cut after the image (right, below).
Raster ResizeCanvas(const Raster& image, std::uint32_t width, std::uint32_t height, Anchor anchor);

}  // namespace picture
