// Save and Save As through the core, with the window's job runner played here: written and
// put in place, opened again from a new place, nothing written when cancelled or refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "io/FileIo.h"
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

// A save that must ask nothing.
const CViewer::Asker NoQuestion = [](const Question& q) {
    ADD_FAILURE() << "asked: " << q.text;
    return q.cancel;
};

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
    EXPECT_EQ(viewer.SaveTo("b.zel", Runner(false, &runs), NoQuestion, error, &moved), CViewer::Saved::kWritten) << error;
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(moved);
    EXPECT_EQ(viewer.Document()->Path(), "b.zel");
    EXPECT_EQ(viewer.Selection().Current(), 1u) << "the current image kept";
    EXPECT_EQ(ReadFile("b.zel"), MakeBank(2, 1, {{1, 1}, {3, 3}}));
    EXPECT_EQ(ReadFile("a.zel"), original) << "the old place untouched";
    // Saved where it is: nothing moves.
    ASSERT_TRUE(viewer.Run(CommandId::kDelete));
    EXPECT_EQ(viewer.SaveTo("b.zel", Runner(), NoQuestion, error, &moved), CViewer::Saved::kWritten) << error;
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
    EXPECT_EQ(viewer.SaveTo("a.zel", Runner(true), NoQuestion, error), CViewer::Saved::kCancelled);
    EXPECT_EQ(ReadFile("a.zel"), original);
    EXPECT_TRUE(viewer.EditDoc()->Model().Modified()) << "the edits stay, unsaved";
    error.clear();
    EXPECT_EQ(viewer.SaveTo("no/such/folder/b.zel", Runner(), NoQuestion, error), CViewer::Saved::kRefused);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists("no"));
    CViewer empty;
    EXPECT_EQ(empty.SaveTo("c.zel", Runner(), NoQuestion, error), CViewer::Saved::kRefused);
    EXPECT_FALSE(std::filesystem::exists("c.zel"));
}

// How another program rewrites a bank: in place (the same file, new bytes) or by renaming a
// new file over it.
enum class Rewrite { kInPlace, kRename };

void RewriteAs(Rewrite how, const std::string& path, const Bytes& bytes) {
    if (how == Rewrite::kRename) {
        WriteFile(path + ".new", bytes);
        std::filesystem::rename(path + ".new", path);
        return;
    }
    // The same file truncated and written again (O_TRUNC; CREATE_ALWAYS on Windows).
    auto file = tool::CFile::Create(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->WriteAll(bytes));
}

class KeptVersion : public ::testing::TestWithParam<Rewrite> {};

// The edits made before another program rewrote the bank can always be saved: under a new
// name at once, over the file only when the user chooses to replace the other version; and
// the steps go on being undone across the save.
TEST_P(KeptVersion, CanBeSavedElsewhereAndOverTheFileWhenTheUserSaysSo) {
    TempDir dir;
    const Bytes ours = MakeBank(2, 1, {{1, 1}, {2, 2}, {3, 3}});
    const Bytes theirs = MakeBank(2, 1, {{7, 7}, {8, 8}, {9, 9}, {9, 8}, {8, 7}});
    WriteFile("a.zel", ours);
    CViewer viewer;
    std::string error;
    ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error)));
    viewer.Selection().SetCurrent(1);
    ASSERT_TRUE(viewer.Run(CommandId::kDelete));
    // The copy begun at the first edit, made (tens of milliseconds for a bank of tens of MB).
    ASSERT_TRUE(viewer.EditDoc()->TakeAside(true));
    RewriteAs(GetParam(), "a.zel", theirs);
    ASSERT_TRUE(viewer.EditDoc()->Model().PathChanged());
    // Over the file: the user is asked, and keeping the other version writes nothing.
    std::vector<std::string> asked;
    std::size_t answer = kKeepTheirs;
    const CViewer::Asker ask = [&](const Question& q) {
        asked.push_back(q.text);
        return answer;
    };
    EXPECT_EQ(viewer.SaveTo("a.zel", Runner(), ask, error), CViewer::Saved::kCancelled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "a.zel was changed by another program since you opened it. Replace that version with yours? Save As keeps both.");
    EXPECT_EQ(ReadFile("a.zel"), theirs) << "their version stays";
    answer = kReplaceIt;
    EXPECT_EQ(viewer.SaveTo("a.zel", Runner(), ask, error), CViewer::Saved::kWritten) << error;
    EXPECT_EQ(ReadFile("a.zel"), MakeBank(2, 1, {{1, 1}, {3, 3}}));
    EXPECT_EQ(asked.size(), 2u);
    // Saved: the file is ours again, and the next save asks nothing.
    ASSERT_TRUE(viewer.Run(CommandId::kUndo)) << "the step before the save can be undone";
    EXPECT_EQ(viewer.SaveTo("a.zel", Runner(), NoQuestion, error), CViewer::Saved::kWritten) << error;
    EXPECT_EQ(ReadFile("a.zel"), ours);
}

TEST_P(KeptVersion, IsWholeUnderANewName) {
    TempDir dir;
    WriteFile("a.zel", MakeBank(2, 1, {{1, 1}, {2, 2}, {3, 3}}));
    CViewer viewer;
    std::string error;
    ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error)));
    viewer.Selection().SetCurrent(0);
    ASSERT_TRUE(viewer.Run(CommandId::kDelete));
    ASSERT_TRUE(viewer.EditDoc()->TakeAside(true));
    // Another version of other lengths: its records at other places than ours.
    RewriteAs(GetParam(), "a.zel", MakeBank(2, 1, {{0, 9}, {9, 0}, {9, 9}, {0, 0}}));
    // The cells still show our images, from the version opened.
    EXPECT_EQ(viewer.Document()->Read(0).pixels, (Bytes{2, 2}));
    EXPECT_EQ(viewer.SaveTo("kept.zel", Runner(), NoQuestion, error), CViewer::Saved::kWritten) << error;
    EXPECT_EQ(ReadFile("kept.zel"), MakeBank(2, 1, {{2, 2}, {3, 3}}));
}

// The copy is made on a thread of its own and put in place when asked for; a document let go
// while it is made stops it.
TEST(SaveFlow, TheVersionOpenedIsCopiedBesideTheEdit) {
    TempDir dir;
    WriteFile("a.zel", MakeBank(2, 1, {{1, 1}, {2, 2}}));
    std::string error;
    {
        CViewer viewer;
        ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error)));
        EXPECT_FALSE(viewer.EditDoc()->Model().SourceAside());
        ASSERT_TRUE(viewer.Run(CommandId::kDelete));
        ASSERT_TRUE(viewer.EditDoc()->TakeAside(true));
        EXPECT_TRUE(viewer.EditDoc()->Model().SourceAside());
        EXPECT_TRUE(viewer.EditDoc()->TakeAside(false)) << "taken already";
        ASSERT_TRUE(viewer.Run(CommandId::kUndo));
        EXPECT_EQ(viewer.Document()->Read(1).pixels, (Bytes{2, 2})) << "read from the copy";
    }
    {
        CViewer viewer;
        ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error)));
        ASSERT_TRUE(viewer.Run(CommandId::kDelete));
        ASSERT_TRUE(viewer.Show(nullptr)) << "let go while it may still be copying";
    }
}

INSTANTIATE_TEST_SUITE_P(SaveFlow, KeptVersion, ::testing::Values(Rewrite::kInPlace, Rewrite::kRename),
                         [](const ::testing::TestParamInfo<Rewrite>& p) { return p.param == Rewrite::kInPlace ? "InPlace" : "Rename"; });

}  // namespace
}  // namespace zelview
