// Save and Save As through the core, with the window's job runner played here: written and
// put in place, opened again from a new place, nothing written when cancelled or refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/TestSupport.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// The job run here, as a window's would run it on the job's thread; `cancel` as the user.
CViewer::JobRunner Runner(bool cancel = false, int* runs = nullptr) {
    return [cancel, runs](CJob::Words words, CJob::Work work) {
        EXPECT_EQ(words.doing, "Saving");
        if (runs) ++*runs;
        std::atomic<bool> flag{cancel};
        tool::WorkControl control;
        control.cancel = &flag;
        work(control);
        return !cancel;
    };
}

TEST(SaveFlow, SaveAsWritesThenOpensTheBankFromItsNewPlace) {
    TempDir dir;
    WriteFile("a.zel", MakeBank(2, 1, {{1, 1}, {2, 2}, {3, 3}}));
    CViewer viewer;
    std::string error;
    ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error)));
    viewer.Selection().SetCurrent(1);
    ASSERT_TRUE(viewer.Run(CommandId::kDelete));
    viewer.Selection().SetCurrent(1);
    const Bytes original = ReadFile("a.zel");
    int runs = 0;
    bool moved = false;
    EXPECT_EQ(viewer.SaveTo("b.zel", Runner(false, &runs), error, &moved), CViewer::Saved::kWritten) << error;
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(moved);
    EXPECT_EQ(viewer.Document()->Path(), "b.zel");
    EXPECT_EQ(viewer.Selection().Current(), 1u) << "the current image kept";
    EXPECT_EQ(ReadFile("b.zel"), MakeBank(2, 1, {{1, 1}, {3, 3}}));
    EXPECT_EQ(ReadFile("a.zel"), original) << "the old place untouched";
    // Saved where it is: nothing moves.
    ASSERT_TRUE(viewer.Run(CommandId::kDelete));
    EXPECT_EQ(viewer.SaveTo("b.zel", Runner(), error, &moved), CViewer::Saved::kWritten) << error;
    EXPECT_FALSE(moved);
    EXPECT_EQ(ReadFile("b.zel"), MakeBank(2, 1, {{1, 1}}));
}

TEST(SaveFlow, ACancelledOrRefusedSaveChangesNothing) {
    TempDir dir;
    WriteFile("a.zel", MakeBank(2, 1, {{1, 1}, {2, 2}}));
    CViewer viewer;
    std::string error;
    ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error)));
    ASSERT_TRUE(viewer.Run(CommandId::kDelete));
    const Bytes original = ReadFile("a.zel");
    EXPECT_EQ(viewer.SaveTo("a.zel", Runner(true), error), CViewer::Saved::kCancelled);
    EXPECT_EQ(ReadFile("a.zel"), original);
    EXPECT_TRUE(viewer.EditDoc()->Model().Modified()) << "the edits stay, unsaved";
    error.clear();
    EXPECT_EQ(viewer.SaveTo("no/such/folder/b.zel", Runner(), error), CViewer::Saved::kRefused);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists("no"));
    CViewer empty;
    EXPECT_EQ(empty.SaveTo("c.zel", Runner(), error), CViewer::Saved::kRefused);
    EXPECT_FALSE(std::filesystem::exists("c.zel"));
}

}  // namespace
}  // namespace zelview
