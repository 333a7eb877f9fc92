// What moves by itself, on a clock moved by hand: where Play starts, frames at the rate, a
// pause, cycling in hundredths of a second, and the moment a job's progress is due. Nothing
// here waits on the real time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testing/TestSupport.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

struct Moving {
    TempDir dir;
    CManualClock clock;
    CViewer viewer;
    explicit Moving(std::uint8_t images) {
        std::vector<Bytes> pixels;
        for (std::uint8_t v = 1; v <= images; ++v) pixels.push_back(Bytes{v, v});
        WriteFile("m.zel", MakeBank(2, 1, pixels));
        std::string error;
        viewer.SetClock(clock);
        viewer.Show(CDocument::Open("m.zel", error));
        EXPECT_NE(viewer.EditDoc(), nullptr) << error;
    }
};

TEST(Motion, PlayStartsAtTheFirstSelectedOrTheCurrentImage) {
    struct Case {
        std::vector<std::uint64_t> select;  // a range when two, else the current image alone
        std::uint64_t first;
        std::size_t frames;
    } const cases[] = {{{3}, 3, 6}, {{0}, 0, 6}, {{2, 4}, 2, 3}, {{1, 5}, 1, 5}};
    for (const Case& c : cases) {
        Moving m(6);
        if (c.select.size() == 2) m.viewer.Selection().SelectRange(c.select[0], c.select[1]);
        else m.viewer.Selection().SetCurrent(c.select[0]);
        ASSERT_TRUE(m.viewer.Play());
        EXPECT_EQ(m.viewer.Playback().Current(), c.first);
        EXPECT_EQ(m.viewer.Playback().Size(), c.frames);
        EXPECT_TRUE(m.viewer.Moving());
    }
    CViewer empty;
    EXPECT_FALSE(empty.Play()) << "nothing to play";
}

TEST(Motion, FramesMoveOnAtTheRateOfTheClock) {
    Moving m(4);
    m.viewer.SetFps(10);
    EXPECT_EQ(m.viewer.FrameMs(), 100u);
    m.viewer.SetFps(0);
    EXPECT_EQ(m.viewer.Fps(), kMinFps);
    m.viewer.SetFps(500);
    EXPECT_EQ(m.viewer.Fps(), kMaxFps);
    m.viewer.SetFps(10);
    ASSERT_TRUE(m.viewer.Play());
    EXPECT_EQ(m.viewer.Playback().Current(), 0u);
    // Ticks as often as the window likes: only the clock moves the frame.
    for (int n = 0; n < 5; ++n) EXPECT_FALSE(m.viewer.Tick().frame);
    m.clock.Advance(99);
    EXPECT_FALSE(m.viewer.Tick().frame);
    m.clock.Advance(1);
    EXPECT_TRUE(m.viewer.Tick().frame);
    EXPECT_EQ(m.viewer.Playback().Current(), 1u);
    // A late tick takes every frame it missed, and keeps the beat.
    m.clock.Advance(250);
    EXPECT_TRUE(m.viewer.Tick().frame);
    EXPECT_EQ(m.viewer.Playback().Current(), 3u);
    m.clock.Advance(50);
    EXPECT_TRUE(m.viewer.Tick().frame);
    EXPECT_EQ(m.viewer.Playback().Current(), 0u);
    // Paused, the clock moves nothing; Play goes on from the frame shown, at a new beat.
    m.viewer.Pause();
    EXPECT_FALSE(m.viewer.Moving());
    m.clock.Advance(1000);
    EXPECT_FALSE(m.viewer.Tick().frame);
    EXPECT_EQ(m.viewer.Playback().Current(), 0u);
    ASSERT_TRUE(m.viewer.Play());
    m.clock.Advance(99);
    EXPECT_FALSE(m.viewer.Tick().frame);
    m.clock.Advance(1);
    EXPECT_TRUE(m.viewer.Tick().frame);
    EXPECT_EQ(m.viewer.Playback().Current(), 1u);
    // Behind by more than a second: one frame, and the beat from now.
    m.clock.Advance(60'000);
    EXPECT_TRUE(m.viewer.Tick().frame);
    EXPECT_EQ(m.viewer.Playback().Current(), 2u);
    m.clock.Advance(99);
    EXPECT_FALSE(m.viewer.Tick().frame);
}

TEST(Motion, CyclingMovesAHundredthOfASecondAtATime) {
    Moving m(1);
    m.viewer.SetCycling({{1, 4, 10}}, true);  // a step every 10 hundredths
    ASSERT_TRUE(m.viewer.Moving());
    const picture::Palette base = m.viewer.Palette();
    m.clock.Advance(95);
    EXPECT_FALSE(m.viewer.Tick().palette);
    EXPECT_EQ(m.viewer.ShownPalette(), base);
    m.clock.Advance(5);
    EXPECT_TRUE(m.viewer.Tick().palette);
    const picture::Palette one = m.viewer.ShownPalette();
    EXPECT_EQ(one[3 * 1], base[3 * 4]) << "entry 1 shows the colour entry 4 had";
    // Many ticks between, or one: the same palette at the same time.
    for (int n = 0; n < 30; ++n) {
        m.clock.Advance(10);
        m.viewer.Tick();
    }
    EXPECT_EQ(m.viewer.ShownPalette(), base) << "four steps: back where it began";
    // Ranges that overlap are no cycling; off, the clock moves nothing.
    m.viewer.SetCycling({{1, 4, 10}, {3, 6, 10}}, true);
    EXPECT_TRUE(m.viewer.Cycling().Ranges().empty());
    EXPECT_FALSE(m.viewer.Moving());
    m.viewer.SetCycling({{1, 4, 10}}, false);
    m.clock.Advance(1000);
    EXPECT_FALSE(m.viewer.Tick().palette);
    EXPECT_EQ(m.viewer.ShownPalette(), base);
    // On again: the cycle starts from the beginning, now.
    m.viewer.SetCycling({{1, 4, 10}}, true);
    m.clock.Advance(99);
    EXPECT_FALSE(m.viewer.Tick().palette);
    EXPECT_EQ(m.viewer.ShownPalette(), base);
}

TEST(Motion, ProgressIsDueHalfASecondIntoAJob) {
    Moving m(1);
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    ASSERT_TRUE(m.viewer.StartJob({"Waiting", "steps"}, [&](const tool::WorkControl&) {
        while (!release.load()) std::this_thread::yield();
    }, [&] { ended = true; }));
    EXPECT_FALSE(m.viewer.ProgressDue());
    m.clock.Advance(CViewer::kProgressDelayMs - 1);
    EXPECT_FALSE(m.viewer.ProgressDue());
    m.clock.Advance(1);
    EXPECT_TRUE(m.viewer.ProgressDue());
    release = true;
    while (!ended.load()) std::this_thread::yield();
    EXPECT_FALSE(m.viewer.ProgressDue()) << "an ended job shows no progress";
    m.viewer.Job().Wait();
    EXPECT_FALSE(m.viewer.Busy());
}

}  // namespace
}  // namespace zelview
