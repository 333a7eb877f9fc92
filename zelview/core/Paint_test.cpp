// The tools' drawing against plain references written here: a recursive fill, the classic
// Bresenham line, the shapes' own equations.
#include "zelview/core/Paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>

namespace zelview {
namespace {

// The generator is seeded by the caller, so the same arguments give the same image, and a size and
// seed named in a failure message are enough to rebuild it. Every index is below colours, which
// leaves the higher indices free for a test to paint with.
Raster Random(std::uint32_t w, std::uint32_t h, unsigned colours, std::uint32_t seed) {
    std::mt19937 random(seed);
    Raster r{w, h, std::vector<std::uint8_t>(std::size_t{w} * h)};
    for (auto& p : r.pixels) p = static_cast<std::uint8_t>(random() % colours);
    return r;
}

// The area of the pixels where a and b differ.
Area Differ(const Raster& a, const Raster& b) {
    // The area starts empty and grows pixel by pixel, so two equal images give an empty one. The
    // loop runs over a's size, so b has to be at least as large.
    Area area;
    for (std::int64_t y = 0; y < a.height; ++y)
        for (std::int64_t x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) area.Add(x, y);
    return area;
}

// The pixel takes its new index before the four calls, and that is what ends the recursion: a
// pixel already filled no longer equals from. With from equal to to it would go round for ever, so
// callers pass two different indices. The depth can reach the number of connected pixels, which
// keeps this reference to small images.
void RecursiveFill(Raster& r, std::int64_t x, std::int64_t y, std::uint8_t from, std::uint8_t to) {
    if (!r.Inside(x, y) || r.At(x, y) != from) return;
    r.At(x, y) = to;
    RecursiveFill(r, x + 1, y, from, to);
    RecursiveFill(r, x - 1, y, from, to);
    RecursiveFill(r, x, y + 1, from, to);
    RecursiveFill(r, x, y - 1, from, to);
}

TEST(Paint, FillIsTheRecursiveFillOnRandomImages) {
    struct Case {
        std::uint32_t w, h;
        unsigned colours;
    };
    for (const Case c : {Case{1, 1, 2}, Case{7, 3, 2}, Case{40, 40, 2}, Case{40, 40, 3}, Case{64, 17, 2}, Case{3, 60, 2}})
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            const Raster before = Random(c.w, c.h, c.colours, seed);
            // The remainders keep the start inside the image while moving it with the seed: seed
            // 10 in the 7x3 image starts at x 3 and y 70 % 3 = 1.
            const std::int64_t x = seed % c.w, y = (seed * 7) % c.h;
            Raster ours = before, theirs = before;
            // Index 9 is not among the two or three colours of the image, so the fill has at least
            // its start pixel to change and the recursive reference comes to an end.
            const Area changed = Fill(ours, x, y, 9);
            RecursiveFill(theirs, x, y, before.At(x, y), 9);
            ASSERT_EQ(ours.pixels, theirs.pixels) << c.w << "x" << c.h << " seed " << seed;
            EXPECT_EQ(changed, Differ(before, ours)) << "the area is what changed";
        }
    Raster same{2, 2, {4, 4, 4, 4}};
    EXPECT_TRUE(Fill(same, 0, 0, 4).Empty()) << "its own index: nothing to do";
    EXPECT_TRUE(Fill(same, 5, 0, 1).Empty()) << "outside: nothing";
}

// The classic Bresenham of every octant, error term and all.
std::vector<std::pair<std::int64_t, std::int64_t>> Bresenham(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    std::vector<std::pair<std::int64_t, std::int64_t>> points;
    // dy is kept negative, so one error term serves both axes. From (0,0) to (3,1), dx is 3, dy is
    // -1 and the error starts at 2; the points are (0,0), (1,0), (2,1) and (3,1).
    const std::int64_t dx = std::llabs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::llabs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    std::int64_t err = dx + dy;
    for (;;) {
        points.emplace_back(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        // The doubled error is taken once, before either axis moves, so both tests judge the same
        // point. When both hold, the step is a diagonal one.
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
    return points;
}

TEST(Paint, LinesAreBresenhamsUpToTheIdealLinesHalves) {
    std::mt19937 random(5);
    for (int n = 0; n < 2000; ++n) {
        const auto coordinate = [&] { return static_cast<std::int64_t>(random() % 41) - 20; };
        const std::int64_t x0 = coordinate(), y0 = coordinate(), x1 = coordinate(), y1 = coordinate();
        const auto ours = LinePoints(x0, y0, x1, y1), theirs = Bresenham(x0, y0, x1, y1);
        // Equal lengths are asserted first because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(ours.size(), theirs.size()) << x0 << "," << y0 << " to " << x1 << "," << y1;
        EXPECT_EQ(ours.front(), (std::pair{x0, y0}));
        EXPECT_EQ(ours.back(), (std::pair{x1, y1}));
        const std::int64_t dx = x1 - x0, dy = y1 - y0, steps = std::max(std::llabs(dx), std::llabs(dy));
        for (std::size_t i = 0; i < ours.size(); ++i) {
            // Where the ideal line passes exactly between two pixels either is right; else the
            // two agree.
            const bool xMajor = std::llabs(dx) >= std::llabs(dy);
            const std::int64_t minor = xMajor ? dy : dx;
            // At step i the line has moved i * |minor| / steps across, and the remainder tells
            // whether that ends in exactly one half. From (0,0) to (4,2), step 1 gives 4 % 8 = 4,
            // equal to steps, so y is 0.5 and either row is right. The test of steps comes first
            // because a line of one point would divide by zero.
            const bool half = steps > 0 && (2 * static_cast<std::int64_t>(i) * std::llabs(minor)) % (2 * steps) == steps;
            if (!half) {
                ASSERT_EQ(ours[i], theirs[i]) << i << " of " << x0 << "," << y0 << " to " << x1 << "," << y1;
            } else {
                // On a tie the two points may differ by one pixel along one axis, no more.
                ASSERT_LE(std::llabs(ours[i].first - theirs[i].first) + std::llabs(ours[i].second - theirs[i].second), 1);
            }
        }
    }
}

TEST(Paint, ShapesFollowTheirEquationsAndStayInTheImage) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{9, 9}, std::pair{16, 7}, std::pair{31, 12}}) {
        // The shapes begin at (3,4) and the largest reach column 33 and row 15, so the neighbours
        // read below are inside the 40x40 image.
        Raster filled{40, 40, std::vector<std::uint8_t>(1600, 0)}, outline = filled, box = filled;
        Ellipse(filled, 3, 4, 3 + w - 1, 4 + h - 1, true, 1);
        Ellipse(outline, 3 + w - 1, 4 + h - 1, 3, 4, false, 1);  // corners either way round
        Rectangle(box, 3, 4, 3 + w - 1, 4 + h - 1, false, 1);
        for (std::int64_t y = 0; y < 40; ++y)
            for (std::int64_t x = 0; x < 40; ++x) {
                // The pixel's centre is scaled so that the box runs from -1 to 1 on both axes.
                // With w 9, column 3 gives -8/9 and column 7 gives 0; with w 1 the single column
                // gives 0 and belongs to the ellipse.
                const double u = (2.0 * static_cast<double>(x - 3) + 1 - w) / w, v = (2.0 * static_cast<double>(y - 4) + 1 - h) / h;
                ASSERT_EQ(filled.At(x, y) == 1, u * u + v * v <= 1.0) << w << "x" << h << " at " << x << "," << y;
                if (outline.At(x, y)) {
                    ASSERT_EQ(filled.At(x, y), 1);
                }
                // A pixel of the filled ellipse not on the outline has all four neighbours in it.
                if (filled.At(x, y) && !outline.At(x, y)) {
                    ASSERT_TRUE(filled.At(x - 1, y) && filled.At(x + 1, y) && filled.At(x, y - 1) && filled.At(x, y + 1));
                }
                const bool inBox = x >= 3 && x < 3 + w && y >= 4 && y < 4 + h;
                // In a box one pixel wide or high the two opposite edges coincide, so the whole
                // box counts as border.
                const bool border = inBox && (x == 3 || x == 3 + w - 1 || y == 4 || y == 4 + h - 1);
                ASSERT_EQ(box.At(x, y) == 1, border) << "rectangle " << w << "x" << h;
            }
    }
    // Past the edges: only the image's pixels, and the area within it.
    Raster small{4, 4, std::vector<std::uint8_t>(16, 0)};
    // The rectangle reaches from -5 to 10 across and from -5 to 1 down, which leaves four columns
    // and two rows of the small image.
    const Area a = Rectangle(small, -5, -5, 10, 1, true, 2);
    EXPECT_EQ(a, (Area{0, 0, 4, 2}));
    EXPECT_EQ(small.pixels.size(), 16u);
    // A square of three centred on (-1,-1) covers -2 to 0 on both axes, so (0,0) is the one pixel
    // it shares with the image.
    EXPECT_EQ(Dab(small, -1, -1, Brush{3, BrushShape::kSquare}, 7), (Area{0, 0, 1, 1}));
    EXPECT_EQ(small.At(0, 0), 7);
    EXPECT_TRUE(Ellipse(small, 100, 100, 200, 200, true, 1).Empty());
}

TEST(Paint, BrushesAreCentredSquaresAndDiscs) {
    for (int size = kMinBrush; size <= kMaxBrush; ++size) {
        const auto square = BrushPixels({size, BrushShape::kSquare});
        EXPECT_EQ(square.size(), static_cast<std::size_t>(size * size));
        const auto round = BrushPixels({size, BrushShape::kRound});
        EXPECT_LE(round.size(), square.size());
        EXPECT_TRUE(std::find(round.begin(), round.end(), std::pair{0, 0}) != round.end()) << "the centre is in";
        // The disc is the same mirrored about its middle.
        const int from = -(size - 1) / 2, to = from + size - 1;
        const std::set<std::pair<int, int>> set(round.begin(), round.end());
        for (const auto& [dx, dy] : round) EXPECT_TRUE(set.count({from + to - dx, dy}) && set.count({dx, from + to - dy}));
    }
    EXPECT_LT(BrushPixels({8, BrushShape::kRound}).size(), 64u);
    EXPECT_EQ(BrushPixels({99, BrushShape::kSquare}).size(), static_cast<std::size_t>(kMaxBrush * kMaxBrush)) << "held to its bounds";
}

TEST(Paint, ShadeStepsWithinItsRangeOncePerPass) {
    Raster r{5, 1, {3, 4, 7, 8, 9}};
    std::vector<bool> touched;
    const Brush line{5, BrushShape::kSquare};
    // The brush covers all five columns. Of the indices within 4 to 8, 4 becomes 5 and 7 becomes
    // 8. touched records what this pass has stepped, so handing the same vector to the next call
    // makes that call change nothing.
    Shade(r, 2, 0, line, 4, 8, true, touched);
    EXPECT_EQ(r.pixels, (std::vector<std::uint8_t>{3, 5, 8, 8, 9})) << "3 and 9 lie outside; 8 stays at the top";
    Shade(r, 2, 0, line, 4, 8, true, touched);
    EXPECT_EQ(r.pixels, (std::vector<std::uint8_t>{3, 5, 8, 8, 9})) << "once a pass";
    touched.clear();
    for (int pass = 0; pass < 10; ++pass) {
        // Clearing touched begins a new pass. The 8s need four passes to reach 4, so the remaining
        // ones show that the lower bound holds.
        touched.clear();
        Shade(r, 2, 0, line, 8, 4, false, touched);  // the range either way round
    }
    EXPECT_EQ(r.pixels, (std::vector<std::uint8_t>{3, 4, 4, 4, 9})) << "down to the bottom and no further";
}

}  // namespace
}  // namespace zelview
