#include "picture/ImageOps.h"

#include <algorithm>

namespace picture {

bool Apply(Raster& r, ImageOp op) {
    const std::uint32_t w = r.width, h = r.height;
    if ((op == ImageOp::kRotateRight || op == ImageOp::kRotateLeft) && w != h) return false;
    Raster out{w, h, std::vector<std::uint8_t>(r.pixels.size(), 0)};
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            std::int64_t sx = x, sy = y;  // where this pixel comes from
            switch (op) {
                case ImageOp::kFlipHorizontal: sx = w - 1 - x; break;
                case ImageOp::kFlipVertical: sy = h - 1 - y; break;
                case ImageOp::kRotate180: sx = w - 1 - x, sy = h - 1 - y; break;
                case ImageOp::kRotateRight: sx = y, sy = w - 1 - x; break;
                case ImageOp::kRotateLeft: sx = w - 1 - y, sy = x; break;
                case ImageOp::kShiftLeft: sx = (x + 1) % w; break;
                case ImageOp::kShiftRight: sx = (x + w - 1) % w; break;
                case ImageOp::kShiftUp: sy = (y + 1) % h; break;
                case ImageOp::kShiftDown: sy = (y + h - 1) % h; break;
                case ImageOp::kClear: continue;
            }
            out.At(x, y) = r.At(sx, sy);
        }
    r.pixels = std::move(out.pixels);
    return true;
}

const std::vector<AnchorName>& Anchors() {
    static const std::vector<AnchorName> anchors = {
        {Anchor::kNorthWest, "nw", "Top left"},    {Anchor::kNorth, "n", "Top"},        {Anchor::kNorthEast, "ne", "Top right"},
        {Anchor::kWest, "w", "Left"},              {Anchor::kCenter, "center", "Centre"}, {Anchor::kEast, "e", "Right"},
        {Anchor::kSouthWest, "sw", "Bottom left"}, {Anchor::kSouth, "s", "Bottom"},     {Anchor::kSouthEast, "se", "Bottom right"},
    };
    return anchors;
}

std::optional<Anchor> AnchorOfWord(std::string_view word) {
    for (const AnchorName& a : Anchors())
        if (word == a.word) return a.anchor;
    return std::nullopt;
}

namespace {

// How far right (or down) the old image's first column (or row) lands: -1 a side towards the
// start, 0 the middle, 1 towards the end.
std::int64_t Offset(std::int64_t from, std::int64_t to, int side) {
    if (side < 0) return 0;
    if (side > 0) return to - from;
    // The centre: the odd pixel of an odd difference is added or cut after the image, so that
    // growing and shrinking back again gives the image back.
    return (to - from) / 2;
}

}  // namespace

Raster ResizeCanvas(const Raster& image, std::uint32_t width, std::uint32_t height, Anchor anchor) {
    int sx = 0, sy = 0;  // -1 the left (top), 0 the middle, 1 the right (bottom)
    switch (anchor) {
        case Anchor::kCenter: break;
        case Anchor::kNorth: sy = -1; break;
        case Anchor::kNorthEast: sx = 1, sy = -1; break;
        case Anchor::kEast: sx = 1; break;
        case Anchor::kSouthEast: sx = 1, sy = 1; break;
        case Anchor::kSouth: sy = 1; break;
        case Anchor::kSouthWest: sx = -1, sy = 1; break;
        case Anchor::kWest: sx = -1; break;
        case Anchor::kNorthWest: sx = -1, sy = -1; break;
    }
    const std::int64_t dx = Offset(image.width, width, sx), dy = Offset(image.height, height, sy);
    Raster out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height, 0)};
    for (std::int64_t y = 0; y < height; ++y) {
        const std::int64_t from = y - dy;
        if (from < 0 || from >= image.height) continue;
        const std::int64_t x0 = std::max<std::int64_t>(0, dx), x1 = std::min<std::int64_t>(width, dx + image.width);
        for (std::int64_t x = x0; x < x1; ++x) out.At(x, y) = image.At(x - dx, from);
    }
    return out;
}

}  // namespace picture
