// The brush's outline as the pointer shows it, against the brush's own pixels.
#include "zelview/core/BrushCursor.h"

#include <gtest/gtest.h>

namespace zelview {
namespace {

// The outline drawn by hand for a square brush of 2 at zoom 3: a 6 x 6 square, dark on its
// edge, light just inside.
TEST(BrushCursor, ASquareBrushIsOutlinedAtTheZoom) {
    const auto c = BrushCursor({2, BrushShape::kSquare}, 3);
    ASSERT_TRUE(c);
    const char* rows[] = {"######", "#....#", "#.  .#", "#.  .#", "#....#", "######"};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const char want = rows[y][x];
            const std::uint8_t ink = c->ink[static_cast<std::size_t>(y * 6 + x)];
            EXPECT_EQ(ink, want == '#' ? CursorImage::kDark : want == '.' ? CursorImage::kLight : CursorImage::kClear) << x << ", " << y;
        }
    EXPECT_EQ(c->hotX, 1) << "the middle of the brush's centre pixel (its first, for an even size)";
    EXPECT_EQ(c->hotY, 1);
}

// Every dark pixel lies on the edge of a brush pixel's square whose neighbour there is not
// the brush's; every brush pixel's square has its outer edges dark.
TEST(BrushCursor, ARoundBrushFollowsItsPixels) {
    for (const int size : {3, 5, 8}) {
        const Brush brush{size, BrushShape::kRound};
        const int zoom = 4;
        const auto c = BrushCursor(brush, zoom);
        ASSERT_TRUE(c) << size;
        const int from = -(size - 1) / 2;
        std::vector<bool> in(static_cast<std::size_t>(size * size), false);
        for (const auto& [dx, dy] : BrushPixels(brush)) in[static_cast<std::size_t>((dy - from) * size + dx - from)] = true;
        const auto inside = [&](int px, int py) { return px >= 0 && py >= 0 && px < size && py < size && in[static_cast<std::size_t>(py * size + px)]; };
        for (int y = 0; y < c->height; ++y)
            for (int x = 0; x < c->width; ++x) {
                const int px = x / zoom, py = y / zoom, ix = x % zoom, iy = y % zoom;
                const bool edge = inside(px, py) && ((ix == 0 && !inside(px - 1, py)) || (ix == zoom - 1 && !inside(px + 1, py)) ||
                                                     (iy == 0 && !inside(px, py - 1)) || (iy == zoom - 1 && !inside(px, py + 1)));
                EXPECT_EQ(c->ink[static_cast<std::size_t>(y * c->width + x)] == CursorImage::kDark, edge) << size << ": " << x << ", " << y;
                if (!inside(px, py)) {
                    EXPECT_EQ(c->ink[static_cast<std::size_t>(y * c->width + x)], CursorImage::kClear);
                }
            }
        EXPECT_EQ(c->hotX, -from * zoom + zoom / 2);
    }
}

TEST(BrushCursor, NoneWhenTooSmallOrTooLarge) {
    EXPECT_FALSE(BrushCursor({1, BrushShape::kSquare}, 4)) << "4 pixels: the standard cursor";
    EXPECT_TRUE(BrushCursor({1, BrushShape::kSquare}, 5));
    EXPECT_TRUE(BrushCursor({8, BrushShape::kSquare}, 16));
    EXPECT_FALSE(BrushCursor({8, BrushShape::kSquare}, 17)) << "136 pixels";
    EXPECT_FALSE(BrushCursor({3, BrushShape::kSquare}, 0)) << "sampled: no zoom";
}

}  // namespace
}  // namespace zelview
