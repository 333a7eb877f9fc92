#include "zelview/core/Job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testing/StepHold.h"
#include "testing/TestSupport.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// The work runs on another thread; its count reads as the progress says it; Wait ends it.
TEST(Job, RunsElsewhereCountsAndEnds) {
    CJob job;
    CStepHold hold(2);
    job.SetStepHook(std::ref(hold));
    std::thread::id ranOn;
    std::atomic<int> ended{0};
    ASSERT_TRUE(job.Start({"Exporting", "images"},
                          [&](const tool::WorkControl& control) {
                              ranOn = std::this_thread::get_id();
                              for (std::uint64_t k = 0; k <= 3; ++k) control.Progress(k, 100000);
                          },
                          [&] { ++ended; }));
    hold.WaitHeld();
    EXPECT_TRUE(job.Running());
    EXPECT_FALSE(job.Ended());
    EXPECT_EQ(job.ProgressText(), "Exporting 2 of 100,000 images\u2026");
    // One job at a time.
    EXPECT_FALSE(job.Start({"Saving", "images"}, [](const tool::WorkControl&) {}, {}));
    hold.Release();
    job.Wait();
    EXPECT_FALSE(job.Running());
    EXPECT_TRUE(job.Ended());
    EXPECT_EQ(ended, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(job.Done(), 3u);
    EXPECT_FALSE(job.CancelAsked());
}

// Cancel reaches the work's control; a new job starts with the flag down again.
TEST(Job, CancelReachesTheWork) {
    CJob job;
    CStepHold hold(0);
    job.SetStepHook(std::ref(hold));
    bool sawCancel = false;
    ASSERT_TRUE(job.Start({"Saving", "images"},
                          [&](const tool::WorkControl& control) {
                              control.Progress(0, 5);
                              sawCancel = control.Cancelled();
                          },
                          {}));
    hold.WaitHeld();
    job.Cancel();
    hold.Release();
    job.Wait();
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(job.CancelAsked());
    job.SetStepHook({});
    ASSERT_TRUE(job.Start({"Saving", "images"}, [&](const tool::WorkControl& control) { sawCancel = control.Cancelled(); }, {}));
    job.Wait();
    EXPECT_FALSE(sawCancel);
}

// A job still running when its owner goes is cancelled and waited for: work that runs until
// it is cancelled has seen the cancel by the time the owner is gone.
TEST(Job, EndsWithItsOwner) {
    std::atomic<bool> sawCancel{false};
    {
        CJob job;
        ASSERT_TRUE(job.Start({"Saving", "images"},
                              [&](const tool::WorkControl& control) {
                                  while (!control.Cancelled()) std::this_thread::yield();
                                  sawCancel = true;
                              },
                              {}));
    }
    EXPECT_TRUE(sawCancel);
}

// While a job runs the viewer holds every step back: only commands that change nothing run.
TEST(Job, TheViewerHoldsItsStepsBackWhileAJobRuns) {
    TempDir dir;
    WriteFile("b.zel", MakeBank(2, 1, {Bytes{1, 2}, Bytes{3, 4}}));
    CViewer viewer;
    std::string error;
    auto doc = CEditDocument::Open("b.zel", error);
    ASSERT_TRUE(doc) << error;
    ASSERT_TRUE(viewer.Show(std::move(doc)));
    viewer.Selection().SelectAll();
    CStepHold hold(0);
    viewer.Job().SetStepHook(std::ref(hold));
    ASSERT_TRUE(viewer.Job().Start({"Exporting", "images"}, [](const tool::WorkControl& c) { c.Progress(0, 2); }, {}));
    hold.WaitHeld();
    EXPECT_TRUE(viewer.Busy());
    for (CommandId id : {CommandId::kDelete, CommandId::kSave, CommandId::kExportAll, CommandId::kOpen, CommandId::kLoadPalette,
                         CommandId::kPlay, CommandId::kClose})
        EXPECT_FALSE(viewer.CanRun(id)) << CommandOf(id).text;
    for (CommandId id : {CommandId::kZoomIn, CommandId::kHelp, CommandId::kQuit}) EXPECT_TRUE(viewer.CanRun(id)) << CommandOf(id).text;
    EXPECT_FALSE(viewer.Run(CommandId::kDelete));
    EXPECT_FALSE(viewer.Insert(0, {Bytes{5, 6}}));
    EXPECT_FALSE(viewer.Replace(0, Bytes{5, 6}));
    EXPECT_FALSE(viewer.SetPalette(picture::Palette{}, "x.pal"));
    EXPECT_EQ(viewer.PaletteSource(), "");
    EXPECT_FALSE(viewer.Show(nullptr));
    EXPECT_EQ(viewer.CloseQuestion().text, "Exporting 0 of 2 images\u2026 Cancel it and close the window?");
    hold.Release();
    viewer.Job().Wait();
    EXPECT_EQ(viewer.Document()->Count(), 2u);
    EXPECT_TRUE(viewer.CanRun(CommandId::kDelete));
    EXPECT_TRUE(viewer.Run(CommandId::kDelete));
    EXPECT_EQ(viewer.Document()->Count(), 0u);
}

}  // namespace
}  // namespace zelview
