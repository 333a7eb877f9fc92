// What another program's rewrite of the file shown leads to, and where dropped files go, as
// the core decides them for both windows.
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "testing/StepHold.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

std::unique_ptr<CDocument> Open(const std::string& name, bool readOnly = false) {
    std::string error;
    auto doc = CDocument::Open(name, error, readOnly);
    EXPECT_TRUE(doc) << error;
    return doc;
}

TEST(FileFlows, ARewriteIsTakenUnlessEditsArePendingAndTheUserKeepsThem) {
    TempDir dir;
    WriteFile("a.zel", MakeBank(2, 1, {{1, 1}, {2, 2}, {3, 3}}));
    CViewer viewer;
    ASSERT_TRUE(viewer.Show(Open("a.zel")));
    std::vector<std::string> asked;
    std::size_t answer = kKeepMine;
    const CViewer::Asker ask = [&](const Question& q) {
        asked.push_back(q.text);
        return answer;
    };
    // Nothing pending: opened again, nothing asked.
    EXPECT_EQ(viewer.Rewritten(ask), CViewer::OnRewrite::kReload);
    EXPECT_TRUE(asked.empty());
    // Edits pending: the user's answer.
    ASSERT_TRUE(viewer.Run(CommandId::kDelete));
    EXPECT_EQ(viewer.Rewritten(ask), CViewer::OnRewrite::kKeep);
    ASSERT_EQ(asked, std::vector<std::string>{"a.zel was changed by another program. Reload it and drop your changes, or keep editing?"});
    answer = kReload;
    EXPECT_EQ(viewer.Rewritten(ask), CViewer::OnRewrite::kReload);
    // Opened again as it was opened: the file's new version, read-only where that was asked.
    WriteFile("a.zel", MakeBank(2, 1, {{4, 4}}));
    std::string error;
    auto again = viewer.Reopened(error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Count(), 1u);
    ASSERT_TRUE(viewer.Show(Open("a.zel", true)));
    again = viewer.Reopened(error);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->ReadOnlyAsked());
    // Gone for now (a writer between its steps): nothing, to look again later.
    std::filesystem::rename("a.zel", "b.zel");
    EXPECT_FALSE(viewer.Reopened(error));
}

TEST(FileFlows, ARewriteSeenDuringAJobIsLookedAtAfterIt) {
    TempDir dir;
    WriteFile("a.zel", MakeBank(2, 1, {{1, 1}}));
    CViewer viewer;
    ASSERT_TRUE(viewer.Show(Open("a.zel")));
    CStepHold hold(1);
    viewer.Job().SetStepHook(std::ref(hold));
    ASSERT_TRUE(viewer.StartJob({"Checking", "images"}, [](const tool::WorkControl& control) { control.Progress(1, 2); }, [] {}));
    hold.WaitHeld();
    const CViewer::Asker never = [](const Question& q) {
        ADD_FAILURE() << q.text;
        return q.cancel;
    };
    EXPECT_EQ(viewer.Rewritten(never), CViewer::OnRewrite::kLater);
    hold.Release();
    viewer.Job().Wait();
    EXPECT_EQ(viewer.Rewritten(never), CViewer::OnRewrite::kReload);
}

TEST(FileFlows, DroppedPngFilesGoInAfterTheImageOrReplaceItAndOthersOpen) {
    TempDir dir;
    WriteFile("a.zel", MakeBank(2, 1, {{1, 1}, {2, 2}, {3, 3}}));
    CViewer viewer;
    ASSERT_TRUE(viewer.Show(Open("a.zel")));
    using K = CViewer::DropPlan::Kind;
    const struct {
        std::vector<std::string> files;
        std::optional<std::uint64_t> under;
        bool shift;
        K kind;
        std::uint64_t at;
    } cases[] = {
        {{"x.png"}, 1, false, K::kInsert, 2},
        {{"x.png", "y.PNG"}, std::nullopt, false, K::kInsert, 3},  // over no image: at the end
        {{"x.png"}, 0, true, K::kReplace, 0},
        {{"x.png"}, std::nullopt, true, K::kInsert, 3},  // Shift over no image: nothing to replace
        {{"x.png"}, 9, false, K::kInsert, 3},            // past the images: at the end
        {{"b.zel"}, 1, false, K::kOpen, 0},
        {{"x.png", "b.zel"}, 1, false, K::kOpen, 0},
        {{}, 1, false, K::kNothing, 0},
    };
    for (const auto& c : cases) {
        const auto plan = viewer.DropOf(c.files, c.under, c.shift);
        EXPECT_EQ(plan.kind, c.kind) << c.files.size() << (c.files.empty() ? "" : c.files.front());
        EXPECT_EQ(plan.at, c.at) << (c.files.empty() ? "" : c.files.front());
        if (c.kind == K::kOpen) {
            EXPECT_EQ(plan.open, c.files.front());
        }
    }
    // Placed: a replace of one image, two go in after it instead.
    ASSERT_TRUE(viewer.Place(viewer.DropOf({"x.png"}, 0, true), {{7, 7}}));
    EXPECT_EQ(viewer.Document()->Read(0).pixels, (Bytes{7, 7}));
    EXPECT_EQ(viewer.Document()->Count(), 3u);
    ASSERT_TRUE(viewer.Place(viewer.DropOf({"x.png", "y.png"}, 0, true), {{8, 8}, {9, 9}}));
    EXPECT_EQ(viewer.Document()->Count(), 5u);
    EXPECT_EQ(viewer.Document()->Read(1).pixels, (Bytes{8, 8}));
    EXPECT_FALSE(viewer.Place(viewer.DropOf({"b.zel"}, 0, false), {{1, 1}}));
    // A bank shown read-only: PNG files open, as any other file would.
    ASSERT_TRUE(viewer.Show(Open("a.zel", true)));
    EXPECT_EQ(viewer.DropOf({"x.png"}, 0, false).kind, K::kOpen);
}

}  // namespace
}  // namespace zelview
