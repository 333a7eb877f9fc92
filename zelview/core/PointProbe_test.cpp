// What is under the pointer, by one rule for both windows: a large image is read a pixel at a
// time, never whole; a small one once, whole; the colour is named as it is shown.
#include "zelview/core/PointProbe.h"

#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

TEST(PointProbe, ALargeImageIsReadAPixelAtATime) {
    TempDir dir;
    // 2049 x 2048: just past the pixels decoded whole; pixel (2048, 2047) is 9.
    const std::uint32_t w = 2049, h = 2048;
    Bytes big(std::size_t{w} * h, 0);
    big.back() = 9;
    big[5] = 3;
    WriteFile("big.zel", MakeBank(w, h, {big}));
    std::string error;
    auto doc = CDocument::Open("big.zel", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_FALSE(ProbedWhole(*doc));
    CCellCache cache;
    EXPECT_EQ(IndexAt(cache, *doc, 0, w - 1, h - 1), 9u);
    EXPECT_EQ(IndexAt(cache, *doc, 0, 5, 0), 3u);
    EXPECT_EQ(IndexAt(cache, *doc, 0, 6, 0), 0u);
    EXPECT_EQ(IndexAt(cache, *doc, 0, w, 0), std::nullopt) << "outside the image";
    EXPECT_LT(cache.Held(), std::size_t{64} << 10) << "never decoded whole";
    EXPECT_EQ(Probe(cache, *doc, 0).fault, "");
    EXPECT_GT(Probe(cache, *doc, 0).storedBytes, 0u);

    WriteFile("small.zel", MakeBank(2, 2, {{0, 4, 0, 0}}));
    auto small = CDocument::Open("small.zel", error);
    ASSERT_TRUE(small) << error;
    EXPECT_TRUE(ProbedWhole(*small));
    CCellCache again;
    EXPECT_EQ(IndexAt(again, *small, 0, 1, 0), 4u);
    const auto decoded = again.Decoded();
    EXPECT_EQ(IndexAt(again, *small, 0, 0, 1), 0u);
    EXPECT_EQ(again.Decoded(), decoded) << "a small image is decoded once for every move";
}

TEST(PointProbe, TheColourIsNamedAsItIsShown) {
    TempDir dir;
    WriteFile("c.zel", MakeBank(2, 1, {{1, 2}}));
    CManualClock clock;
    CViewer viewer;
    viewer.SetClock(clock);
    std::string error;
    ASSERT_TRUE(viewer.Show(CDocument::Open("c.zel", error)));
    CCellCache cache;
    const GridPoint point{0, 0, 0};
    EXPECT_EQ(PointWords(cache, *viewer.Document(), point, viewer.ShownPalette()),
              "image 0: 2 x 1, " + std::to_string(Probe(cache, *viewer.Document(), 0).storedBytes) +
                  " bytes stored; pixel (0, 0) index 1 = 1 1 1");
    viewer.SetCycling({{1, 4, 10}}, true);
    clock.Advance(100);
    viewer.Tick();
    const std::string words = PointWords(cache, *viewer.Document(), point, viewer.ShownPalette());
    EXPECT_NE(words.find("index 1 = 4 4 4"), std::string::npos) << words;
}

}  // namespace
}  // namespace zelview
