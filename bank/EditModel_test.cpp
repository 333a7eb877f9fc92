// The edit model without a window: every step with its undo and redo, saves checked byte for
// byte against a pack and against a foreign bank's stored records, and the source file
// replaced, changed in place or malformed.
#include "bank/EditModel.h"
#include "bank/BankDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "testing/TestSupport.h"

namespace bank {
namespace {

using namespace testing_support;

Bytes Img(std::uint8_t v) { return {0, v, v, 0}; }  // 2 x 2

// The images as the model now has them, by their first non-zero pixel.
std::vector<Bytes> All(const CEditModel& m) {
    std::vector<Bytes> out;
    for (std::uint64_t k = 0; k < m.Count(); ++k) {
        Bytes p;
        std::string why;
        EXPECT_TRUE(m.ImagePixels(k, p, why)) << why;
        out.push_back(p);
    }
    return out;
}

std::vector<Bytes> Imgs(std::initializer_list<int> values) {
    std::vector<Bytes> out;
    for (int v : values) out.push_back(Img(static_cast<std::uint8_t>(v)));
    return out;
}

TEST(EditModel, EveryStepUndoesAndRedoes) {
    TempDir dir;
    WriteFile("b.zel", MakeBank(2, 2, Imgs({1, 2, 3, 4, 5})));
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("b.zel", error)) << error;
    const struct {
        std::function<bool(CEditModel&)> step;
        const char* name;
        std::vector<Bytes> after;
    } steps[] = {
        {[](CEditModel& e) { return e.Replace(1, Img(9)); }, "Replace Image", Imgs({1, 9, 3, 4, 5})},
        {[](CEditModel& e) { return e.Insert(5, {Img(7), Img(8)}); }, "Insert 2 Images", Imgs({1, 9, 3, 4, 5, 7, 8})},
        {[](CEditModel& e) { return e.Delete(0, 1); }, "Delete 2 Images", Imgs({3, 4, 5, 7, 8})},
        {[](CEditModel& e) { return e.Duplicate(1, 2); }, "Duplicate 2 Images", Imgs({3, 4, 5, 4, 5, 7, 8})},
        {[](CEditModel& e) { return e.Move(5, 6, 0); }, "Move 2 Images", Imgs({7, 8, 3, 4, 5, 4, 5})},
        {[](CEditModel& e) { return e.Move(0, 0, 7); }, "Move Image", Imgs({8, 3, 4, 5, 4, 5, 7})},
    };
    std::vector<std::vector<Bytes>> states = {All(m)};
    for (const auto& s : steps) {
        ASSERT_TRUE(s.step(m)) << s.name;
        EXPECT_EQ(m.UndoName(), s.name);
        EXPECT_EQ(All(m), s.after) << s.name;
        EXPECT_TRUE(m.Modified());
        states.push_back(All(m));
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        EXPECT_EQ(m.RedoName(), i + 1 < states.size() ? steps[i].name : "");
        ASSERT_TRUE(m.Undo());
        EXPECT_EQ(All(m), states[i - 1]) << "undo of " << steps[i - 1].name;
    }
    EXPECT_FALSE(m.Modified());
    EXPECT_FALSE(m.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(m.Redo());
        EXPECT_EQ(All(m), states[i]) << "redo of " << steps[i - 1].name;
    }
    // Refused steps change nothing: ranges outside the bank, a picture of another size, a
    // move onto itself.
    const auto before = All(m);
    EXPECT_FALSE(m.Replace(7, Img(1)));
    EXPECT_FALSE(m.Replace(0, Bytes(5, 1)));
    EXPECT_FALSE(m.Insert(8, {Img(1)}));
    EXPECT_FALSE(m.Delete(3, 7));
    EXPECT_FALSE(m.Move(2, 3, 3));
    EXPECT_FALSE(m.Move(2, 3, 8));
    EXPECT_EQ(All(m), before);
    EXPECT_EQ(m.UndoName(), "Move Image");
}

// A new step after an undo drops what could have been redone.
TEST(EditModel, AStepAfterAnUndoDropsTheRedo) {
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.New(2, 2, error)) << error;
    ASSERT_TRUE(m.Insert(0, {Img(1), Img(2)}));
    ASSERT_TRUE(m.Delete(0, 0));
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Replace(1, Img(3)));
    EXPECT_FALSE(m.CanRedo());
    EXPECT_EQ(All(m), Imgs({1, 3}));
}

// A marked step (an edit beside the bank, its palette) undoes and redoes in its place among the
// others and changes no image, so that alone it leaves the bank unmodified.
TEST(EditModel, AMarkIsAStepThatChangesNoImage) {
    TempDir dir;
    WriteFile("b.zel", MakeBank(2, 2, Imgs({1, 2})));
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("b.zel", error)) << error;
    m.Mark("Change Colour");
    EXPECT_TRUE(m.CanUndo());
    EXPECT_EQ(m.UndoName(), "Change Colour");
    EXPECT_FALSE(m.Modified());
    ASSERT_TRUE(m.Replace(0, Img(5)));
    EXPECT_TRUE(m.Modified());
    m.Mark("Ramp");
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(All(m), Imgs({1, 2}));
    EXPECT_FALSE(m.Modified());
    EXPECT_EQ(m.UndoName(), "Change Colour");
    ASSERT_TRUE(m.Undo());
    EXPECT_FALSE(m.Modified());
    ASSERT_TRUE(m.Redo());
    ASSERT_TRUE(m.Redo());
    EXPECT_EQ(All(m), Imgs({5, 2}));
    EXPECT_EQ(m.RedoName(), "Ramp");
    // Saved elsewhere, so that the steps stay on every system (Windows lets them go with a
    // save over the file opened).
    ASSERT_TRUE(m.Save("c.zel", error)) << error;
    EXPECT_FALSE(m.Modified());
    ASSERT_TRUE(m.Redo());
    EXPECT_FALSE(m.Modified());
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Undo());
    EXPECT_TRUE(m.Modified());
}

TEST(EditModel, SaveGivesThePackOfTheImagesAndUndoGivesTheOriginalBytes) {
    TempDir dir;
    const Bytes original = MakeBank(2, 2, Imgs({1, 2, 3, 4, 5}));
    WriteFile("b.zel", original);
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("b.zel", error)) << error;
    ASSERT_TRUE(m.Replace(3, Img(9)));
    ASSERT_TRUE(m.Delete(0, 0));
    ASSERT_TRUE(m.Save("b.zel", error)) << error;
    EXPECT_FALSE(m.Modified());
    EXPECT_EQ(ReadFile("b.zel"), MakeBank(2, 2, Imgs({2, 3, 9, 5})));
    // The source is still the bank as opened: undoing both steps and saving again gives
    // its bytes back. (On Windows the saved bank is the source from now on.)
    if (tool::CReplaceFile::kOpenTargetBlocksReplace) {
        EXPECT_FALSE(m.CanUndo());
        return;
    }
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Save("b.zel", error)) << error;
    EXPECT_EQ(ReadFile("b.zel"), original);
    ASSERT_TRUE(m.Save("copy.zel", error)) << error;
    EXPECT_EQ(ReadFile("copy.zel"), original);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().front(), '.') << "a temporary file is left behind";
}

// Images made anew one by one as one step: a range of them at the same size, or every image
// at a new size that the saved header carries and undo takes back.
TEST(EditModel, ChangeImagesIsOneStepAndMayResizeTheBank) {
    TempDir dir;
    const Bytes original = MakeBank(2, 2, Imgs({1, 2, 3, 4}));
    WriteFile("b.zel", original);
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("b.zel", error)) << error;
    const auto reversed = [](const Bytes& p) { return Bytes(p.rbegin(), p.rend()); };
    ASSERT_TRUE(m.ChangeImages(1, 2, 2, 2, reversed, "Flip", error)) << error;
    EXPECT_EQ(m.UndoName(), "Flip");
    EXPECT_EQ(All(m), (std::vector<Bytes>{Img(1), reversed(Img(2)), reversed(Img(3)), Img(4)}));
    // Each 2 x 2 image onto 3 x 1: its top row and a 0 after it.
    const auto cut = [](const Bytes& p) { return Bytes{p[0], p[1], 0}; };
    ASSERT_TRUE(m.ChangeImages(0, 3, 3, 1, cut, "Resize Canvas", error)) << error;
    EXPECT_EQ(m.Width(), 3u);
    EXPECT_EQ(m.Height(), 1u);
    EXPECT_EQ(All(m), (std::vector<Bytes>{{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}}));
    ASSERT_TRUE(m.Save("small.zel", error)) << error;
    EXPECT_EQ(ReadFile("small.zel"), MakeBank(3, 1, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}}));
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.Width(), 2u);
    EXPECT_EQ(m.Height(), 2u);
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(All(m), Imgs({1, 2, 3, 4}));
    ASSERT_TRUE(m.Redo());
    ASSERT_TRUE(m.Redo());
    EXPECT_EQ(m.Width(), 3u);
    EXPECT_EQ(All(m).back(), (Bytes{0, 4, 0}));
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Save("again.zel", error)) << error;
    EXPECT_EQ(ReadFile("again.zel"), original);
}

TEST(EditModel, ChangeImagesRefusesWithTheReasonAndChangesNothing) {
    TempDir dir;
    Bytes bank = MakeBank(2, 2, Imgs({1, 2, 3}));
    bank[12 + 4 * 3 + 8 + 2] = 9;  // image 1's first row claims 9 pixels in a row of 2
    WriteFile("m.zel", bank);
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("m.zel", error)) << error;
    const auto same = [](const Bytes& p) { return p; };
    const auto wrongSize = [](const Bytes&) { return Bytes(3, 0); };
    const struct {
        std::uint64_t from, to;
        std::uint32_t width, height;
        std::function<Bytes(const Bytes&)> change;
        const char* why;
    } cases[] = {
        {0, 2, 0, 2, same, "a bank's images are 1 ... 65535 pixels wide and high"},
        {0, 2, 65536, 2, same, "a bank's images are 1 ... 65535 pixels wide and high"},
        {0, 1, 3, 3, same, "a new size is for every image of the bank"},
        {2, 3, 2, 2, same, "those images aren't in the bank"},
        {2, 1, 2, 2, same, "those images aren't in the bank"},
        {0, 0, 2, 2, wrongSize, "image 0 was made at another size"},
        {0, 2, 2, 2, same, "image 1 can't be read: "},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(m.ChangeImages(c.from, c.to, c.width, c.height, c.change, "Change", error)) << c.why;
        EXPECT_EQ(error.rfind(c.why, 0), 0u) << error;
        EXPECT_FALSE(m.CanUndo());
        EXPECT_EQ(m.Width(), 2u);
    }
}

// Every image's indices through a map, as one step over images old and new: read, saved and
// undone; two maps are one.
TEST(EditModel, MapIndicesIsOneStepOverEveryImage) {
    TempDir dir;
    const Bytes original = MakeBank(2, 2, Imgs({1, 2, 3}));
    WriteFile("b.zel", original);
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("b.zel", error)) << error;
    ASSERT_TRUE(m.Replace(1, Img(7)));
    std::array<std::uint8_t, 256> up{}, twice{};
    for (std::size_t i = 1; i < 256; ++i) up[i] = static_cast<std::uint8_t>(i % 255 + 1);  // 255 -> 1
    ASSERT_TRUE(m.MapIndices(up, "Move to Palette"));
    EXPECT_EQ(m.UndoName(), "Move to Palette");
    EXPECT_EQ(All(m), Imgs({2, 8, 4}));
    Bytes records;
    std::string why;
    ASSERT_TRUE(m.ImageRecords(2, records, why)) << why;
    const Bytes four = MakeBank(2, 2, Imgs({4}));
    EXPECT_EQ(records, Bytes(four.begin() + 16, four.end()));
    ASSERT_TRUE(m.MapIndices(up, "Again"));
    EXPECT_EQ(All(m), Imgs({3, 9, 5}));
    ASSERT_TRUE(m.Save("copy.zel", error)) << error;
    EXPECT_EQ(ReadFile("copy.zel"), MakeBank(2, 2, Imgs({3, 9, 5})));
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(All(m), Imgs({1, 7, 3}));
    twice[0] = 1;
    EXPECT_FALSE(m.MapIndices(twice, "x")) << "a map that gives 0 another index is refused";
    // Every image replaced at once: as many as the bank has.
    EXPECT_FALSE(m.ReplaceAll(Imgs({4, 5}), "x"));
    ASSERT_TRUE(m.ReplaceAll(Imgs({4, 5, 6}), "Move to Palette"));
    EXPECT_EQ(All(m), Imgs({4, 5, 6}));
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(All(m), Imgs({1, 7, 3}));
}

// A foreign bank stores a row as a wider span than ours (its zeros kept): an unchanged image
// keeps exactly those records.
TEST(EditModel, UnchangedImagesKeepTheirStoredRecords) {
    TempDir dir;
    // Header (fileSize 30, 4 x 1, 2 images), the table (20, 28), then image 0 as start 0,
    // length 4, pixels 0 5 0 0, and image 1 as the empty row.
    WriteFile("f.zel", {30, 0, 0, 0, 4, 0, 1, 0, 2, 0, 0, 0, 20, 0, 0, 0, 28, 0, 0, 0,
                        0, 0, 4, 0, 0, 5, 0, 0, 0xFF, 0xFF});
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("f.zel", error)) << error;
    ASSERT_TRUE(m.Insert(0, {Bytes{0, 0, 7, 0}}));
    ASSERT_TRUE(m.Save("out.zel", error)) << error;
    // Header (39, 4 x 1, 3 images), the table (24, 29, 37), our record of the new image
    // (start 2, length 1, pixel 7), then images 0 and 1 as the foreign bank stored them.
    const Bytes want = {39, 0, 0, 0, 4, 0, 1, 0, 3, 0, 0, 0, 24, 0, 0, 0, 29, 0, 0, 0, 37, 0, 0, 0,
                        2, 0, 1, 0, 7, 0, 0, 4, 0, 0, 5, 0, 0, 0xFF, 0xFF};
    EXPECT_EQ(ReadFile("out.zel"), want);
}

TEST(EditModel, TheOpenedFileStaysTheSource) {
    SKIP_ON_WINDOWS("a file open for reading cannot be replaced by rename there");
    TempDir dir;
    WriteFile("b.zel", MakeBank(2, 2, Imgs({1, 2, 3})));
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("b.zel", error)) << error;
    ASSERT_TRUE(m.Delete(0, 0));
    // Another program replaces the bank by rename: the edit still holds the opened version,
    // which is saved elsewhere; over the file only once that version is accepted.
    WriteFile("other.zel", MakeBank(2, 2, Imgs({7, 7, 7, 7})));
    std::filesystem::rename("other.zel", "b.zel");
    EXPECT_TRUE(m.PathChanged());
    EXPECT_FALSE(m.Save("b.zel", error));
    EXPECT_EQ(error, "b.zel was changed by another program; nothing was written");
    EXPECT_EQ(ReadFile("b.zel"), MakeBank(2, 2, Imgs({7, 7, 7, 7})));
    ASSERT_TRUE(m.Save("c.zel", error)) << error;
    EXPECT_EQ(ReadFile("c.zel"), MakeBank(2, 2, Imgs({2, 3})));
    m.AcceptPathVersion();
    EXPECT_FALSE(m.PathChanged());
    ASSERT_TRUE(m.Save("b.zel", error)) << error;
    EXPECT_EQ(ReadFile("b.zel"), MakeBank(2, 2, Imgs({2, 3})));
    EXPECT_FALSE(m.PathChanged()) << "our own save is the version now";

    // Changed in place under the open handle: Save refuses and writes nothing.
    CEditModel n;
    ASSERT_TRUE(n.Open("b.zel", error)) << error;
    ASSERT_TRUE(n.Delete(0, 0));
    {
        auto f = tool::CFile::OpenUpdate("b.zel");
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->Seek(22));
        const std::uint8_t byte = 8;
        ASSERT_TRUE(f->WriteAll(std::span(&byte, 1)));
    }
    const Bytes changed = ReadFile("b.zel");
    EXPECT_FALSE(n.Save("b.zel", error));
    EXPECT_EQ(error, "b.zel was changed by another program since it was opened; open it again to edit that version");
    EXPECT_EQ(ReadFile("b.zel"), changed);
}

// Kept aside, the version opened outlives a change in place: its images read and save as
// they were, and the undo steps with them.
TEST(EditModel, ASourceKeptAsideOutlivesAChangeInPlace) {
    TempDir dir;
    WriteFile("k.zel", MakeBank(2, 2, Imgs({1, 2, 3})));
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("k.zel", error)) << error;
    ASSERT_TRUE(m.Delete(1, 1));
    EXPECT_FALSE(m.SourceAside());
    ASSERT_TRUE(m.KeepSourceAside(error)) << error;
    EXPECT_TRUE(m.SourceAside());
    const Bytes theirs = MakeBank(2, 2, Imgs({9}));
    {
        auto f = tool::CFile::Create("k.zel");
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->WriteAll(theirs));
    }
    Pixels pixels;
    ASSERT_TRUE(m.ImagePixels(1, pixels, error)) << error;
    EXPECT_EQ(pixels, (Pixels{0, 3, 3, 0}));
    ASSERT_TRUE(m.Save("kept.zel", error)) << error;
    EXPECT_EQ(ReadFile("kept.zel"), MakeBank(2, 2, Imgs({1, 3})));
    ASSERT_TRUE(m.Undo());
    ASSERT_TRUE(m.Save("kept.zel", error)) << error;
    EXPECT_EQ(ReadFile("kept.zel"), MakeBank(2, 2, Imgs({1, 2, 3})));
    EXPECT_EQ(ReadFile("k.zel"), theirs);
    // Changed in place before it could be kept: refused, the source as it was.
    CEditModel late;
    ASSERT_TRUE(late.Open("kept.zel", error)) << error;
    {
        auto f = tool::CFile::OpenUpdate("kept.zel");
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->SeekFromEnd(0));
        ASSERT_TRUE(f->WriteAll(Bytes{0}));
    }
    EXPECT_FALSE(late.KeepSourceAside(error));
    EXPECT_EQ(error, "kept.zel was changed by another program since it was opened");
    EXPECT_FALSE(late.SourceAside());
}

TEST(EditModel, AMalformedImageBlocksSaveUntilItIsGone) {
    TempDir dir;
    Bytes bank = MakeBank(2, 2, Imgs({1, 2, 3}));
    // Image 1's first row claims a span of 9 pixels in a row of 2.
    const std::size_t at = 12 + 4 * 3 + 8;
    bank[at + 2] = 9;
    WriteFile("m.zel", bank);
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("m.zel", error)) << error;
    Bytes pixels;
    EXPECT_FALSE(m.ImagePixels(1, pixels, error));
    EXPECT_FALSE(m.Save("m.zel", error));
    EXPECT_EQ(error.rfind("image 1 is malformed (row 0: ", 0), 0u) << error;
    EXPECT_NE(error.find("); delete or replace it first"), std::string::npos) << error;
    EXPECT_EQ(ReadFile("m.zel"), bank);
    ASSERT_TRUE(m.Replace(1, Img(6)));
    ASSERT_TRUE(m.Save("m.zel", error)) << error;
    EXPECT_EQ(ReadFile("m.zel"), MakeBank(2, 2, Imgs({1, 6, 3})));
    // Not a bank at all.
    WriteFile("x.zel", {1, 2, 3});
    CEditModel x;
    EXPECT_FALSE(x.Open("x.zel", error));
    EXPECT_EQ(error, "Invalid file length");
}

}  // namespace
}  // namespace bank

namespace bank {
namespace {

// A save tells how far it got, and a cancel half-way writes nothing: the bank on disk, the
// edits and their undo stay as they were.
TEST(EditModel, ACancelledSaveChangesNothing) {
    TempDir dir;
    std::vector<Bytes> images;
    for (int k = 0; k < 10000; ++k) images.push_back(Img(static_cast<std::uint8_t>(1 + k % 200)));
    const Bytes original = MakeBank(2, 2, images);
    WriteFile("b.zel", original);
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("b.zel", error)) << error;
    ASSERT_TRUE(m.Delete(5, 5));
    std::atomic<bool> cancel{false};
    std::vector<std::uint64_t> seen;
    tool::WorkControl control;
    control.cancel = &cancel;
    control.progress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, 9999u);
        seen.push_back(done);
        if (done > 0) cancel = true;  // held at a known step: the second report
    };
    EXPECT_FALSE(m.Save("b.zel", error, control));
    EXPECT_EQ(error, "the save was cancelled: nothing was written");
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 4096}));
    EXPECT_EQ(ReadFile("b.zel"), original);
    EXPECT_TRUE(m.Modified());
    EXPECT_EQ(m.Count(), 9999u);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string(), "b.zel") << "no temporary file is left";
    // Not cancelled: the save reports its end, and undo still takes the delete back. (A copy
    // beside it: on Windows a save over the opened file makes it the source, with no steps.)
    cancel = false;
    control.progress = [&](std::uint64_t done, std::uint64_t) { seen.push_back(done); };
    seen.clear();
    ASSERT_TRUE(m.Save("saved.zel", error, control)) << error;
    EXPECT_EQ(seen.back(), 9999u);
    EXPECT_FALSE(m.Modified());
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.Count(), 10000u);
}

// A save in two halves: the written half changes nothing (the target, the model), and a
// written file dropped before its commit leaves nothing behind; the committed one is Save's.
TEST(EditModel, ASaveWrittenThenCommittedOrDropped) {
    TempDir dir;
    const Bytes original = MakeBank(2, 2, {Img(1), Img(2), Img(3)});
    WriteFile("b.zel", original);
    CEditModel m;
    std::string error;
    ASSERT_TRUE(m.Open("b.zel", error)) << error;
    ASSERT_TRUE(m.Replace(1, Img(9)));
    const auto listing = [] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        auto written = m.WriteSave("b.zel", error);
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(ReadFile("b.zel"), original);
        EXPECT_TRUE(m.Modified());
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"b.zel"}));
    auto written = m.WriteSave("b.zel", error);
    ASSERT_TRUE(written) << error;
    ASSERT_TRUE(m.CommitSave(std::move(written), "b.zel", error)) << error;
    EXPECT_FALSE(m.Modified());
    EXPECT_EQ(ReadFile("b.zel"), MakeBank(2, 2, {Img(1), Img(9), Img(3)}));
    EXPECT_EQ(listing(), (std::vector<std::string>{"b.zel"}));
    // Nothing to commit is no save.
    EXPECT_FALSE(m.CommitSave(nullptr, "b.zel", error));
}

// A damaged bank opened as such: its whole images are there, Save is held back by the first
// broken one, and Repair (one step, undone as one) saves what RepairBank writes.
TEST(EditModel, ADamagedBankIsRepairedAsOneStep) {
    TempDir dir;
    const Bytes whole = MakeBank(2, 2, {Img(1), Img(2), Img(3), Img(4)});
    // Cut inside image 2's records: 2 is cut, 3 lies past the end.
    const std::size_t image2 = std::size_t{whole[20]} | std::size_t{whole[21]} << 8;
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(image2 + 3));
    WriteFile("cut.zel", cut);
    CEditModel strict;
    std::string error;
    EXPECT_FALSE(strict.Open("cut.zel", error));
    EXPECT_EQ(error, "Invalid file format");
    for (const bool blank : {false, true}) {
        SCOPED_TRACE(blank);
        CEditModel m;
        ASSERT_TRUE(m.Open("cut.zel", error, CEditModel::OpenAs::kDamaged)) << error;
        EXPECT_EQ(m.Count(), 4u);
        EXPECT_NE(m.Damage().find("it was cut short; images 2 \u2026 3 lie past its end"), std::string::npos) << m.Damage();
        EXPECT_EQ(m.SaveHeldBack(), "image 2 lies past the end of the file; delete or replace it first");
        EXPECT_FALSE(m.Save("saved.zel", error));
        const auto broken = m.BrokenImages();
        EXPECT_EQ(broken, (std::vector<std::uint64_t>{2, 3}));
        ASSERT_TRUE(m.Repair(broken, blank));
        EXPECT_EQ(m.UndoName(), "Repair");
        EXPECT_EQ(m.Count(), blank ? 4u : 2u);
        EXPECT_FALSE(m.SaveHeldBack());
        ASSERT_TRUE(m.Save("saved.zel", error)) << error;
        CBankReader reader;
        ASSERT_TRUE(reader.Open("cut.zel"));
        const RepairOutcome repaired = RepairBank(reader, ExamineBank(reader), "repaired.zel", blank);
        ASSERT_TRUE(repaired.written) << repaired.error;
        EXPECT_EQ(ReadFile("saved.zel"), ReadFile("repaired.zel"));
        EXPECT_EQ(ReadFile("saved.zel"), MakeBank(2, 2, blank ? std::vector<Bytes>{Img(1), Img(2), Bytes(4, 0), Bytes(4, 0)}
                                                              : std::vector<Bytes>{Img(1), Img(2)}));
        ASSERT_TRUE(m.Undo());
        EXPECT_EQ(m.Count(), 4u);
        EXPECT_TRUE(m.SaveHeldBack());
        EXPECT_EQ(ReadFile("cut.zel"), cut);
    }
}

}  // namespace
}  // namespace bank
