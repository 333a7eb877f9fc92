// The whole-image operations and the canvas resize, against plain references written here.
#include "picture/ImageOps.h"

#include <gtest/gtest.h>

#include <random>

namespace picture {
namespace {

// The fixed seed gives the same pixels on every run. Values run from 0 to colours - 1, so 256
// covers every byte, and colours must not be 0.
Raster Random(std::uint32_t w, std::uint32_t h, unsigned colours, std::uint32_t seed) {
    std::mt19937 random(seed);
    Raster r{w, h, std::vector<std::uint8_t>(std::size_t{w} * h)};
    for (auto& p : r.pixels) p = static_cast<std::uint8_t>(random() % colours);
    return r;
}

TEST(ImageOps, UndoEachOther) {
    const Raster start = Random(6, 6, 256, 1), wide = Random(7, 3, 256, 2);
    // The raster is taken by value, so each chain starts from an untouched image and the sources
    // can be compared afterwards.
    const auto after = [](Raster r, std::initializer_list<ImageOp> ops) {
        for (const ImageOp op : ops) EXPECT_TRUE(Apply(r, op));
        return r.pixels;
    };
    using O = ImageOp;
    EXPECT_EQ(after(start, {O::kFlipHorizontal, O::kFlipHorizontal}), start.pixels);
    EXPECT_EQ(after(start, {O::kFlipVertical, O::kFlipVertical}), start.pixels);
    EXPECT_EQ(after(start, {O::kRotate180}), after(start, {O::kFlipHorizontal, O::kFlipVertical}));
    EXPECT_EQ(after(start, {O::kRotateRight, O::kRotateRight}), after(start, {O::kRotate180}));
    EXPECT_EQ(after(start, {O::kRotateRight, O::kRotateLeft}), start.pixels);
    // The sides differ (7 and 3), so a shift that wrapped at the wrong one would show.
    EXPECT_EQ(after(wide, {O::kShiftLeft, O::kShiftRight, O::kShiftUp, O::kShiftDown}), wide.pixels);
    Raster r = start;
    ASSERT_TRUE(Apply(r, O::kRotateRight));
    // For x = 5, y = 0 the right rotation reads sx = y = 0 and sy = 6 - 1 - 5 = 0.
    EXPECT_EQ(r.At(5, 0), start.At(0, 0)) << "the top left corner goes to the top right";
    r = wide;
    ASSERT_TRUE(Apply(r, O::kShiftRight));
    EXPECT_EQ(r.At(0, 1), wide.At(6, 1)) << "wrapping";
    r = wide;
    EXPECT_FALSE(Apply(r, O::kRotateLeft)) << "not square";
    // Apply refuses before it writes any pixel, so the kClear below still starts from the full 7 x
    // 3 image.
    EXPECT_EQ(r.pixels, wide.pixels);
    ASSERT_TRUE(Apply(r, O::kClear));
    EXPECT_EQ(r.pixels, std::vector<std::uint8_t>(21, 0));
}

TEST(ImageOps, ResizeCanvasAtEachAnchor) {
    // 5 x 4 onto 8 x 3: three columns more, one row less. Where the old (0, 0) lands, as a
    // user reads each anchor: the odd column or row of an odd difference is added or cut after
    // the image.
    const Raster image = Random(5, 4, 255, 3);
    struct Case { const char* word; std::int64_t dx, dy; };
    // The differences are 8 - 5 = 3 and 3 - 4 = -1. Centred, they halve to 1 and 0, since integer
    // division truncates towards zero, so the bottom row is the one cut.
    const Case cases[] = {{"nw", 0, 0}, {"n", 1, 0}, {"ne", 3, 0}, {"w", 0, 0}, {"center", 1, 0},
                          {"e", 3, 0}, {"sw", 0, -1}, {"s", 1, -1}, {"se", 3, -1}};
    for (const Case& c : cases) {
        const auto anchor = AnchorOfWord(c.word);
        ASSERT_TRUE(anchor) << c.word;
        const Raster out = ResizeCanvas(image, 8, 3, *anchor);
        ASSERT_EQ(out.width, 8u);
        ASSERT_EQ(out.height, 3u);
        ASSERT_EQ(out.pixels.size(), 24u);
        for (std::int64_t y = 0; y < 3; ++y)
            for (std::int64_t x = 0; x < 8; ++x) {
                const std::int64_t sx = x - c.dx, sy = y - c.dy;
                // At does no bounds check, so Inside has to come first.
                const std::uint8_t want = image.Inside(sx, sy) ? image.At(sx, sy) : 0;
                ASSERT_EQ(out.At(x, y), want) << c.word << " at (" << x << ", " << y << ")";
            }
    }
    EXPECT_EQ(Anchors().size(), 9u);
    EXPECT_FALSE(AnchorOfWord("middle"));
    EXPECT_FALSE(AnchorOfWord("NE")) << "the words as documented";
}

TEST(ImageOps, ResizeCanvasBackAndForthKeepsTheImage) {
    const Raster image = Random(6, 7, 255, 4);
    for (const AnchorName& a : Anchors()) {
        // Centred, the width gives 5 / 2 = 2 and then -5 / 2 = -2, which cancel; rounding down
        // would give -3 and lose a column.
        const Raster back = ResizeCanvas(ResizeCanvas(image, 11, 9, a.anchor), 6, 7, a.anchor);
        EXPECT_EQ(back.pixels, image.pixels) << a.word;
    }
    // The offsets are 1 - 6 = -5 and 1 - 7 = -6, so only the last pixel (5, 6) lands on the
    // canvas.
    const Raster cut = ResizeCanvas(image, 1, 1, Anchor::kSouthEast);
    EXPECT_EQ(cut.pixels, std::vector<std::uint8_t>{image.At(5, 6)});
}

}  // namespace
}  // namespace picture
