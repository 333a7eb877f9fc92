// Colour cycling: the palette after a time, the frames of a whole cycle, and the ranges that
// cannot cycle.
#include "picture/ColourCycle.h"

#include <gtest/gtest.h>

namespace picture {
namespace {

Palette Numbered() {
    Palette p{};
    for (std::size_t i = 0; i < kPaletteEntries; ++i) p[3 * i] = static_cast<std::uint8_t>(i);
    return p;
}

// Entry e's colour, as the number of the entry whose colour it shows.
int Shows(const Palette& p, std::size_t e) { return p[3 * e]; }

TEST(ColourCycle, RangesRotateEachAtItsRate) {
    const std::vector<CycleRange> ranges = {{10, 13, 10}, {20, 21, -5}};  // 10 cs a step; 20 cs a step, back
    EXPECT_EQ(StepDelay(ranges[0]), 10u);
    EXPECT_EQ(StepDelay(ranges[1]), 20u);
    EXPECT_EQ(StepDelay({0, 1, 3}), 33u);
    const Palette start = Numbered();
    EXPECT_EQ(CycledPalette(start, ranges, 9), start);
    const Palette one = CycledPalette(start, ranges, 10);
    // Forward: each entry shows the colour the one below had; 13's goes to 10.
    EXPECT_EQ(Shows(one, 10), 13);
    EXPECT_EQ(Shows(one, 11), 10);
    EXPECT_EQ(Shows(one, 13), 12);
    EXPECT_EQ(Shows(one, 20), 20);
    EXPECT_EQ(Shows(one, 9), 9);
    const Palette two = CycledPalette(start, ranges, 20);
    EXPECT_EQ(Shows(two, 10), 12);
    EXPECT_EQ(Shows(two, 20), 21);  // back: 20 shows what 21 had
    EXPECT_EQ(Shows(two, 21), 20);
    EXPECT_EQ(CycledPalette(start, ranges, 40), start);
}

TEST(ColourCycle, FramesUntilThePaletteIsBack) {
    std::uint64_t needed = 0;
    const auto frames = CycleFrames(Numbered(), {{10, 13, 10}, {20, 21, -5}}, needed);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 4u);
    EXPECT_EQ(needed, 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ((*frames)[k].delay, 10u);
        EXPECT_EQ((*frames)[k].palette, CycledPalette(Numbered(), {{10, 13, 10}, {20, 21, -5}}, 10 * k));
    }
    // Steps that don't fall together: a frame at each, the delay until the next.
    const auto uneven = CycleFrames(Numbered(), {{0, 1, 4}, {5, 7, 10}}, needed);  // 25 cs, 10 cs
    ASSERT_TRUE(uneven);
    std::uint32_t total = 0;
    for (const auto& f : *uneven) total += f.delay;
    EXPECT_EQ(total, 150u);  // lcm(2 x 25, 3 x 10)
    EXPECT_EQ(uneven->size(), 18u);  // steps at 0, 10, ..., 140 (15) and at 0, 25, ..., 125 (6), 0, 50 and 100 in both
    // A cycle too long to write says how many frames it would take.
    EXPECT_FALSE(CycleFrames(Numbered(), {{0, 250, 1}, {251, 253, 100}}, needed));
    EXPECT_EQ(needed, 75300u);
}

TEST(ColourCycle, RangesThatCannotCycle) {
    EXPECT_EQ(CycleProblem({{4, 4, 5}}), "range 4-4 holds no two entries to cycle");
    EXPECT_EQ(CycleProblem({{1, 8, 0}}), "range 1-8: a rate of 0 steps a second; give 1 to 100, or -1 to -100");
    EXPECT_EQ(CycleProblem({{1, 8, 101}}), "range 1-8: a rate of 101 steps a second; give 1 to 100, or -1 to -100");
    EXPECT_EQ(CycleProblem({{1, 8, 5}, {8, 9, 5}}), "ranges 1-8 and 8-9 overlap");
    EXPECT_EQ(CycleProblem({{1, 8, 5}, {9, 12, -100}}), "");
}

}  // namespace
}  // namespace picture
