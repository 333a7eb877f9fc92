// The grid's rules for both windows: the keys' moves, the zoom of one image large, the onion
// skin.
#include "zelview/core/ViewRules.h"

#include <gtest/gtest.h>

namespace zelview {
namespace {

// Each case starts afresh from `from`; the table covers both ends, the short last row and a
// current image past the end.
TEST(ViewRules, KeysMoveWithinTheImages) {
    // 10 images in 4 columns, 2 rows in sight:  0 1 2 3 / 4 5 6 7 / 8 9
    const struct {
        GridKey key;
        std::uint64_t from, to;
    } cases[] = {
        {GridKey::kLeft, 5, 4},     {GridKey::kLeft, 0, 0},      {GridKey::kRight, 5, 6},    {GridKey::kRight, 9, 9},
        {GridKey::kUp, 5, 1},       {GridKey::kUp, 2, 2},        {GridKey::kDown, 5, 9},     {GridKey::kDown, 6, 6},
        {GridKey::kHome, 7, 0},     {GridKey::kEnd, 2, 9},       {GridKey::kPageDown, 1, 9}, {GridKey::kPageDown, 3, 9},
        {GridKey::kPageDown, 9, 9}, {GridKey::kPageUp, 9, 1},    {GridKey::kPageUp, 6, 2},   {GridKey::kPageUp, 1, 1},
        {GridKey::kRight, 40, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(MovedBy(c.key, c.from, 10, 4, 2), c.to) << static_cast<int>(c.key) << " from " << c.from;
    // A full page is 4 * 2 = 8 images, and here there is room for it.
    EXPECT_EQ(MovedBy(GridKey::kPageDown, 0, 100, 4, 2), 8u);
    EXPECT_EQ(MovedBy(GridKey::kDown, 0, 0, 4, 2), 0u) << "no images";
    EXPECT_EQ(MovedBy(GridKey::kDown, 0, 3, 0, 0), 1u) << "a column at least";
}

TEST(ViewRules, OneImageLargeFitsTheView) {
    // The height decides: (600 - 16) / 16 = 36, while the width would allow 49.
    EXPECT_EQ(FrameZoom(16, 16, 800, 600), 36);
    EXPECT_EQ(FrameZoom(16, 16, 3000, 3000), 64) << "four times the grid's largest at most";
    // 784 / 4000 is 0 in whole numbers, which the lower bound lifts to 1.
    EXPECT_EQ(FrameZoom(4000, 10, 800, 600), 1) << "1 at least";
    // Sides of 0 count as 1, so 84 would fit and the upper bound gives 64.
    EXPECT_EQ(FrameZoom(0, 0, 100, 100), 64);
}

TEST(ViewRules, TheOnionSkinShowsTheFrameBeforeWhereThisOneIsBackground) {
    const picture::Palette shown = picture::GrayscalePalette();
    // One pixel for each pairing: only the frame before drawn, both drawn, neither drawn, and
    // again only the one before. Their alpha bytes are 3, 7, 11 and 15.
    const std::vector<std::uint8_t> frame{0, 5, 0, 0}, before{9, 3, 0, 7};
    const std::vector<std::uint8_t> layer = OnionLayer(frame, before, shown);
    ASSERT_EQ(layer.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(layer.begin(), layer.begin() + 4), (std::vector<std::uint8_t>{9, 9, 9, kOnionAlpha}));
    EXPECT_EQ(layer[7], 0) << "this frame's own pixel stays";
    EXPECT_EQ(layer[11], 0) << "background in both";
    EXPECT_EQ(layer[15], kOnionAlpha);
    EXPECT_TRUE(OnionLayer(frame, {1, 2}, shown).empty());
}

}  // namespace
}  // namespace zelview
