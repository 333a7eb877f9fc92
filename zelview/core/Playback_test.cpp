// The playback's order: round and round or back and forth over the frames, steps by hand
// that wrap, and the frame before for the onion skin.
#include "zelview/core/Playback.h"

#include <gtest/gtest.h>

namespace zelview {
namespace {

std::vector<std::uint64_t> Ticks(CPlayback& play, int ticks) {
    std::vector<std::uint64_t> out{play.Current()};
    for (int n = 0; n < ticks; ++n) out.push_back(play.Advance());
    return out;
}

TEST(Playback, LoopsOrGoesBackAndForth) {
    EXPECT_EQ(CPlayback::FramesOf({4}, 3), (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(CPlayback::FramesOf({}, 2), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(CPlayback::FramesOf({2, 5, 6}, 9), (std::vector<std::uint64_t>{2, 5, 6}));

    CPlayback play;
    EXPECT_FALSE(play.Active());
    play.Start({2, 5, 6}, 5);
    EXPECT_TRUE(play.Active());
    EXPECT_EQ(Ticks(play, 5), (std::vector<std::uint64_t>{5, 6, 2, 5, 6, 2}));
    play.SetBackAndForth(true);
    play.Start({2, 5, 6}, 2);
    EXPECT_EQ(Ticks(play, 6), (std::vector<std::uint64_t>{2, 5, 6, 5, 2, 5, 6}));
    // One frame stays; a frame not among them starts at the first.
    play.Start({7}, 7);
    EXPECT_EQ(Ticks(play, 2), (std::vector<std::uint64_t>{7, 7, 7}));
    play.Start({1, 2}, 9);
    EXPECT_EQ(play.Current(), 1u);
    play.Stop();
    EXPECT_FALSE(play.Active());
}

TEST(Playback, StepsWrapAndTheFrameBefore) {
    CPlayback play;
    play.Start({3, 4, 5}, 3);
    EXPECT_EQ(play.Previous(), std::nullopt);
    EXPECT_EQ(play.Step(-1), 5u);
    EXPECT_EQ(play.Place(), 3u);
    EXPECT_EQ(play.Size(), 3u);
    EXPECT_EQ(play.Previous(), 4u);
    EXPECT_EQ(play.Step(1), 3u);
    EXPECT_EQ(play.Step(1), 4u);
    EXPECT_EQ(play.Previous(), 3u);
    // Going back, the frame before is the one after.
    play.SetBackAndForth(true);
    play.Start({3, 4, 5}, 5);
    EXPECT_EQ(play.Advance(), 4u);
    EXPECT_EQ(play.Previous(), 5u);
}

}  // namespace
}  // namespace zelview
