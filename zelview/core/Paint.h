#pragma once
// The drawing of zelview's tools on one image's indices: dabs of a brush, lines, a fill,
// rectangles and ellipses, the shade's step within a range, an index replaced. Each writes
// within the image only and says which rectangle it changed, so that a window redraws no
// more. The whole-image operations are picture/'s, shared with zeltool.
#include <cstdint>
#include <utility>
#include <vector>

#include "picture/ImageOps.h"

namespace zelview {

using picture::Raster;
using picture::ImageOp;
using picture::Apply;

// Pixels left to right and top to bottom, the end outside: empty when nothing changed.
struct Area {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    void Add(std::int64_t x, std::int64_t y);
    void Add(const Area& other);
    bool operator==(const Area&) const = default;
};

enum class BrushShape { kSquare, kRound };
inline constexpr int kMinBrush = 1, kMaxBrush = 8;
struct Brush {
    int size = 1;  // kMinBrush ... kMaxBrush pixels across
    BrushShape shape = BrushShape::kSquare;
};
// The brush's pixels around its centre, as offsets.
std::vector<std::pair<int, int>> BrushPixels(const Brush& brush);

// The points of the line from (x0, y0) to (x1, y1), both ends in: one a step along the longer
// axis, the other coordinate the ideal line's rounded (halves away from the start).
std::vector<std::pair<std::int64_t, std::int64_t>> LinePoints(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

// A pass of the brush at (x, y), or along a line; `index` written.
Area Dab(Raster& r, std::int64_t x, std::int64_t y, const Brush& brush, std::uint8_t index);
Area StrokeLine(Raster& r, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, const Brush& brush, std::uint8_t index);
// The 4-connected area of (x, y)'s index made `index`, row spans at a time, its work bounded by
// the image's height, not its area.
Area Fill(Raster& r, std::int64_t x, std::int64_t y, std::uint8_t index);
// Every pixel of index `from` made `to`.
Area ReplaceIndex(Raster& r, std::uint8_t from, std::uint8_t to);
// The rectangle and the ellipse within the box of corners (x0, y0) and (x1, y1), both in,
// outlined a pixel wide or filled. A pixel is the ellipse's when its centre is within it.
Area Rectangle(Raster& r, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool filled, std::uint8_t index);
Area Ellipse(Raster& r, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool filled, std::uint8_t index);
// The shade: each pixel of the brush at (x, y) whose index is within lo ... hi, and that
// `touched` does not mark yet, steps one up (`up`) or down, never past lo or hi, and is marked.
Area Shade(Raster& r, std::int64_t x, std::int64_t y, const Brush& brush, std::uint8_t lo, std::uint8_t hi, bool up,
           std::vector<bool>& touched);

}  // namespace zelview
