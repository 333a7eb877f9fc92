// The palette's edits as the core makes them for both windows: a colour set exactly, live and
// taken back; entries moved keeping the picture (every pixel keeps its colour) or the indices
// (the bank byte for byte); ramps and sorts around reserved entries; each one undo step; and
// the palette saved in every format, asked about before it is set aside.
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelview/core/CountingHost.h"
#include "zelview/core/PaletteMove.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// Runs the job at once on the calling thread and reports it as finished, so a count made through
// it is complete when SortEntries goes on.
CViewer::JobRunner Runner() {
    return [](CJob::Words, CJob::Work work) {
        work(tool::WorkControl{});
        return true;
    };
}

// Answers every question with the same choice and, if a list is given, adds the question's text to
// it. The list has to outlive the returned function, which keeps a pointer to it.
CViewer::Asker Answer(std::size_t answer, std::vector<std::string>* asked = nullptr) {
    return [answer, asked](const Question& q) {
        if (asked) asked->push_back(q.text);
        return answer;
    };
}

class PaletteEditing : public ::testing::Test {
protected:
    void SetUp() override {
        // 0 black, 1 white, 2 gray, 3 dark, 4 red; the bank uses 1, 2, 3 and 4.
        const std::string hex = "000000\n" "ffffff\n" "808080\n" "202020\n" "ff0000\n";
        WriteFile("game.hex", Bytes(hex.begin(), hex.end()));
        // Three images of 2x2. Counted by hand, index 0 has five pixels, 1, 2 and 3 have two each
        // and 4 has one; the tests of sorting and of the marks rest on these numbers.
        WriteFile("a.zel", MakeBank(2, 2, {{0, 1, 2, 1}, {3, 3, 0, 4}, {2, 0, 0, 0}}));
        original = ReadFile("a.zel");
        // The settings come first because SetPaletteFile looks up the reserved entries and cycling
        // ranges of the file in them.
        viewer.UseSettings(&settings);
        const auto read = ReadPalettePath("game.hex");
        ASSERT_TRUE(read.palette);
        ASSERT_TRUE(viewer.SetPaletteFile(*read.palette, "game.hex"));
        std::string error;
        ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error))) << error;
        ASSERT_TRUE(viewer.EditDoc());
    }
    // Every pixel's colour as shown, image by image.
    std::vector<std::uint8_t> Colours() const {
        // Each index is looked up in the palette as it is now, so the list stays the same when
        // entries and indices move together and changes when only one of them does.
        std::vector<std::uint8_t> rgb;
        for (std::uint64_t k = 0; k < viewer.Document()->Count(); ++k)
            for (const std::uint8_t i : viewer.Document()->Read(k).pixels)
                for (std::size_t c = 0; c < 3; ++c) rgb.push_back(viewer.Palette()[3 * std::size_t{i} + c]);
        return rgb;
    }
    std::array<int, 3> Entry(std::size_t i) const {
        const auto& p = viewer.Palette();
        // The bytes are widened to int, so a failed comparison prints numbers and not characters.
        return {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    }
    // Members are destroyed in reverse order, so the viewer goes before the settings it was given,
    // and those before their store.
    TempDir dir;
    CMemorySettings store;
    CSettings settings{store};
    CViewer viewer;
    CCountingHost host;
    Bytes original;
};

TEST_F(PaletteEditing, AColourIsSetExactlyAsOneStepThatUndoTakesBack) {
    EXPECT_FALSE(viewer.PaletteModified());
    ASSERT_TRUE(viewer.SetEntryColour(2, {0x12, 0x34, 0x56}));
    EXPECT_EQ(Entry(2), (std::array<int, 3>{0x12, 0x34, 0x56}));
    EXPECT_TRUE(viewer.PaletteModified());
    // The step sits in the bank's own history, as the undo text below shows, but it does not make
    // the bank count as changed.
    EXPECT_FALSE(viewer.EditDoc()->Model().Modified()) << "the bank is as it was";
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Change Colour");
    viewer.Execute(CommandId::kUndo, host);
    EXPECT_EQ(Entry(2), (std::array<int, 3>{0x80, 0x80, 0x80}));
    EXPECT_FALSE(viewer.PaletteModified());
    viewer.Execute(CommandId::kRedo, host);
    EXPECT_EQ(Entry(2), (std::array<int, 3>{0x12, 0x34, 0x56}));
    // A colour past the count takes the count up to it.
    ASSERT_TRUE(viewer.SetEntryColour(9, {1, 2, 3}));
    // The palette had five entries; setting entry 9 makes the count max(5, 9 + 1).
    EXPECT_EQ(viewer.PaletteEntries(), 10u);
}

TEST_F(PaletteEditing, TheColourDialogShowsEachColourLiveAndKeepsOrTakesItBack) {
    viewer.PreviewEntryColour(1, {10, 20, 30});
    EXPECT_EQ(Entry(1), (std::array<int, 3>{10, 20, 30}));
    viewer.PreviewEntryColour(1, {40, 50, 60});
    // Byte 3 is the red of entry 1.
    EXPECT_EQ(viewer.ShownPalette()[3], 40);
    // False here means that no step was made, which is also why there is nothing to undo.
    EXPECT_FALSE(viewer.EndColourPreview(false));
    EXPECT_EQ(Entry(1), (std::array<int, 3>{255, 255, 255}));
    EXPECT_FALSE(viewer.CanRun(CommandId::kUndo));
    viewer.PreviewEntryColour(1, {10, 20, 30});
    // Two colours are tried, and the last one is kept.
    viewer.PreviewEntryColour(1, {70, 80, 90});
    EXPECT_TRUE(viewer.EndColourPreview(true));
    EXPECT_EQ(Entry(1), (std::array<int, 3>{70, 80, 90}));
    viewer.Execute(CommandId::kUndo, host);
    EXPECT_EQ(Entry(1), (std::array<int, 3>{255, 255, 255})) << "one step, from before the dialog";
    EXPECT_FALSE(viewer.CanRun(CommandId::kUndo));
}

TEST_F(PaletteEditing, AMoveThatKeepsThePictureKeepsEveryPixelsColour) {
    const auto before = Colours();
    std::string why;
    // A plain choice sets the anchor at 1 and the extended one moves the end to 2, so the drag
    // takes both entries.
    viewer.ChooseEntry(1, false);
    viewer.ChooseEntry(2, true);
    std::vector<std::string> asked;
    // Entries 1 and 2 dropped onto 4: they go after it.
    ASSERT_TRUE(viewer.DragEntries(1, 4, Answer(kKeepPicture, &asked), why)) << why;
    ASSERT_EQ(asked.size(), 1u);
    // Black, white, gray, dark and red become black, dark, red, white and gray, so gray is now at
    // 4 and dark at 1.
    EXPECT_EQ(Entry(4), (std::array<int, 3>{0x80, 0x80, 0x80}));
    EXPECT_EQ(Entry(1), (std::array<int, 3>{0x20, 0x20, 0x20}));
    EXPECT_EQ(viewer.ChosenEntries(), (std::pair<std::size_t, std::size_t>{3, 4}));
    // The indices in the bank were rewritten to match, so the colours come out the same although
    // both palette and pixels differ.
    EXPECT_EQ(Colours(), before);
    EXPECT_TRUE(viewer.EditDoc()->Model().Modified());
    EXPECT_TRUE(settings.MovesKeepPicture());
    // Saved, the bank's new indices are written; the PNG it exports shows the same colours.
    std::string error;
    ASSERT_TRUE(viewer.EditDoc()->Save("moved.zel", error)) << error;
    EXPECT_NE(ReadFile("moved.zel"), original);
    // One step: undo gives back the palette and the indices.
    viewer.Execute(CommandId::kUndo, host);
    EXPECT_EQ(Entry(1), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Colours(), before);
    EXPECT_FALSE(viewer.PaletteModified());
    ASSERT_TRUE(viewer.EditDoc()->Save("back.zel", error)) << error;
    // Undo has to bring the indices back exactly, so the file written afterwards equals the first
    // one byte for byte.
    EXPECT_EQ(ReadFile("back.zel"), original);
}

TEST_F(PaletteEditing, AMoveThatKeepsTheIndicesLeavesTheBankByteForByte) {
    std::string why;
    // SwapEntries takes its two entries from the primary and secondary drawing colours, not from
    // the chosen range.
    viewer.Drawing().SetColour(MouseButton::kLeft, 1);
    viewer.Drawing().SetColour(MouseButton::kRight, 4);
    ASSERT_TRUE(viewer.SwapEntries(Answer(kKeepIndices), why)) << why;
    EXPECT_EQ(Entry(1), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Entry(4), (std::array<int, 3>{255, 255, 255}));
    EXPECT_FALSE(settings.MovesKeepPicture()) << "the answer is remembered";
    EXPECT_EQ(EntryMoveQuestion(false).byDefault, kKeepIndices);
    // With the indices kept, the swap is a step of the palette alone and the images change their
    // colours on screen.
    EXPECT_FALSE(viewer.EditDoc()->Model().Modified());
    std::string error;
    ASSERT_TRUE(viewer.EditDoc()->Save("same.zel", error)) << error;
    EXPECT_EQ(ReadFile("same.zel"), original);
    // Cancelled, nothing moves; index 0 moves only with the indices kept.
    const auto palette = viewer.Palette();
    EXPECT_FALSE(viewer.DragEntries(3, 2, Answer(kMoveCancel), why));
    EXPECT_EQ(viewer.Palette(), palette);
    // Keeping the picture would mean giving the background index to other pixels, so the move is
    // refused and why says so. The same drag with the indices kept goes through below.
    EXPECT_FALSE(viewer.DragEntries(0, 3, Answer(kKeepPicture), why));
    EXPECT_NE(why.find("Index 0 is the background"), std::string::npos) << why;
    EXPECT_EQ(viewer.Palette(), palette);
    EXPECT_TRUE(viewer.DragEntries(0, 3, Answer(kKeepIndices), why));
    EXPECT_EQ(Entry(3), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(PaletteEditing, ARampLeavesItsEndsAndTheReservedEntries) {
    picture::Reserved reserved;
    reserved.set(2);
    viewer.SetReservedEntries(reserved);
    EXPECT_EQ(settings.ReservedOf("game.hex"), reserved) << "kept for the palette file";
    std::string why;
    viewer.ChooseEntry(1, false);
    // One chosen entry has no room for a ramp between two ends.
    EXPECT_FALSE(viewer.RampEntries(picture::RampSpace::kSrgb, why));
    EXPECT_FALSE(why.empty());
    viewer.ChooseEntry(4, true);
    ASSERT_TRUE(viewer.RampEntries(picture::RampSpace::kSrgb, why)) << why;
    EXPECT_EQ(Entry(1), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Entry(2), (std::array<int, 3>{128, 128, 128}));
    // Entry 3 lies two thirds of the way from white to red, so green and blue are 255 - 170 = 85.
    // Entry 2 would have changed too, but it is reserved and stays gray.
    EXPECT_EQ(Entry(3), (std::array<int, 3>{255, 85, 85}));
    EXPECT_EQ(Entry(4), (std::array<int, 3>{255, 0, 0}));
    viewer.Execute(CommandId::kUndo, host);
    EXPECT_EQ(Entry(3), (std::array<int, 3>{0x20, 0x20, 0x20}));
    // The reserved indices come back with their palette file.
    viewer.SetPalette(picture::GrayscalePalette(), "");
    EXPECT_FALSE(viewer.ReservedEntries()[2]);
    viewer.SetPaletteFile(*ReadPalettePath("game.hex").palette, "game.hex");
    // Loading the file again reads its reserved entries from the settings, since the palette
    // format itself holds none of them here.
    EXPECT_TRUE(viewer.ReservedEntries()[2]);
}

TEST_F(PaletteEditing, ASortKeepsThePictureAndIsDoneOnce) {
    const auto before = Colours();
    picture::Reserved reserved;
    reserved.set(4);
    viewer.SetReservedEntries(reserved);
    std::string why;
    // With red reserved, white, gray and dark are sorted among places 1 to 3, dark first. No
    // question is asked, because a sort always keeps the picture.
    ASSERT_TRUE(viewer.SortEntries(picture::SortKey::kLightness, Runner(), why)) << why;
    EXPECT_EQ(Entry(1), (std::array<int, 3>{0x20, 0x20, 0x20}));
    EXPECT_EQ(Entry(3), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Entry(4), (std::array<int, 3>{255, 0, 0})) << "reserved";
    EXPECT_EQ(Colours(), before);
    // The second sort finds the entries in order and makes no step, so the single undo below takes
    // back the first one.
    EXPECT_FALSE(viewer.SortEntries(picture::SortKey::kLightness, Runner(), why));
    EXPECT_NE(why.find("in that order already"), std::string::npos);
    // By use: ties keep their order, so 1, 2 and 3 (two pixels each) stay before 4 (one).
    viewer.Execute(CommandId::kUndo, host);
    ASSERT_TRUE(viewer.Usage() || viewer.CountUsage(nullptr));
    EXPECT_EQ((*viewer.Usage())[1], 2u);
    EXPECT_EQ((*viewer.Usage())[0], 5u);
    // Undo does not touch the reserved entries, so red has to be released by hand before it can
    // take part in the sort by use.
    viewer.SetReservedEntries({});
    EXPECT_FALSE(viewer.SortEntries(picture::SortKey::kUse, Runner(), why));
    // With image 0 gone (counted again): 3 (two), 2 and 4 (one each), 1 (none).
    viewer.Selection().SetCurrent(0);
    // Image 0 held one pixel of index 2 and both pixels of index 1. Without it, index 3 has two
    // pixels, 2 and 4 have one each and 1 has none.
    viewer.Execute(CommandId::kDelete, host);
    const auto fewer = Colours();
    ASSERT_TRUE(viewer.SortEntries(picture::SortKey::kUse, Runner(), why)) << why;
    EXPECT_EQ(Colours(), fewer);
    EXPECT_EQ(Entry(1), (std::array<int, 3>{0x20, 0x20, 0x20}));
    EXPECT_EQ(Entry(2), (std::array<int, 3>{0x80, 0x80, 0x80}));
    EXPECT_EQ(Entry(3), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Entry(4), (std::array<int, 3>{255, 255, 255})) << "the unused last";
    // The counts moved with the entries: the old 3 with its two pixels is now 1, and the old 1
    // with none is now 4.
    EXPECT_EQ((*viewer.Usage())[1], 2u) << "the use follows the indices";
    EXPECT_EQ((*viewer.Usage())[4], 0u);
}

TEST_F(PaletteEditing, TheMarksShowUnusedSameAndReservedEntries) {
    viewer.SetEntryColour(5, {255, 255, 255});  // the same as 1, unused
    // Turning on the marks for unused entries also has the use counted, which the next line relies
    // on.
    viewer.Execute(CommandId::kDimUnused, host);
    ASSERT_TRUE(viewer.Usage());
    const CViewer::EntryMarks marks = viewer.Marks();
    EXPECT_TRUE(marks.dim[5]);
    EXPECT_FALSE(marks.dim[1]);
    EXPECT_TRUE(marks.same[1]);
    // Setting entry 5 raised the count to six, so the comparison of equal colours reaches it.
    EXPECT_TRUE(marks.same[5]);
    EXPECT_FALSE(marks.same[2]);
    EXPECT_EQ(viewer.EntryWords(1), "Index 1: 255, 255, 255 (#ffffff), 2 pixels");
    // An edit of the images counts again.
    viewer.Selection().SetCurrent(2);
    viewer.Execute(CommandId::kDelete, host);
    // Image 2 held one of the two pixels of index 2. The singular word shows that the count was
    // made afresh.
    EXPECT_EQ(viewer.EntryWords(2), "Index 2: 128, 128, 128 (#808080), 1 pixel");
}

TEST_F(PaletteEditing, WithNoBankThePaletteHasStepsOfItsOwn) {
    // With no document there is no model to hold steps, so the palette's own list takes them.
    viewer.Show(nullptr);
    ASSERT_TRUE(viewer.SetEntryColour(1, {1, 1, 1}));
    std::string why;
    viewer.ChooseEntry(1, false);
    viewer.ChooseEntry(3, true);
    // Entries 1 to 3 are the shortest range a ramp accepts, with entry 2 as the one that changes.
    ASSERT_TRUE(viewer.RampEntries(picture::RampSpace::kOklab, why)) << why;
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Ramp");
    viewer.Execute(CommandId::kUndo, host);
    viewer.Execute(CommandId::kUndo, host);
    EXPECT_EQ(Entry(1), (std::array<int, 3>{255, 255, 255}));
    EXPECT_FALSE(viewer.CanRun(CommandId::kUndo));
    // One redo brings back the first of the two steps, the colour, and leaves the ramp undone.
    viewer.Execute(CommandId::kRedo, host);
    EXPECT_EQ(Entry(1), (std::array<int, 3>{1, 1, 1}));
}

TEST_F(PaletteEditing, EveryFormatIsWrittenAndReadBackAfterAnEdit) {
    ASSERT_TRUE(viewer.SetEntryColour(3, {0xab, 0xcd, 0xef}));
    for (const picture::PaletteFormat format : picture::WrittenPaletteFormats()) {
        const std::string name = std::string("saved.") + picture::PaletteFormatWord(format);
        std::string error;
        // The names differ from that of the palette's own file, so no question is expected. If one
        // came, this answer would cancel the save and the test would fail.
        ASSERT_EQ(viewer.SavePaletteTo(name, format, Answer(kKeepTheirs), error), CViewer::Saved::kWritten) << error;
        EXPECT_FALSE(viewer.PaletteModified());
        const auto read = ReadPalettePath(name);
        ASSERT_TRUE(read.palette) << name << ": " << read.error;
        EXPECT_EQ(read.palette->format, format);
        // The first five entries are compared; a format may come back with more than were in the
        // palette.
        for (std::size_t c = 0; c < 5 * 3; ++c) EXPECT_EQ(read.palette->colours[c], viewer.Palette()[c]) << name << " " << c;
    }
}

TEST_F(PaletteEditing, ASaveOverAnotherProgramsVersionAsksAndSettingAsideAsks) {
    ASSERT_TRUE(viewer.SetEntryColour(3, {1, 2, 3}));
    const std::string theirs = "000000\n" "111111\n";
    // The file changes behind the viewer's back, so its stamp no longer matches the one taken at
    // loading.
    WriteFile("game.hex", Bytes(theirs.begin(), theirs.end()));
    std::vector<std::string> asked;
    std::string error;
    EXPECT_EQ(viewer.SavePaletteTo("game.hex", picture::PaletteFormat::kHex, Answer(kKeepTheirs, &asked), error),
              CViewer::Saved::kCancelled);
    ASSERT_EQ(asked.size(), 1u);
    const Bytes now = ReadFile("game.hex");
    // A cancelled save leaves the other program's bytes in place.
    EXPECT_EQ(std::string(now.begin(), now.end()), theirs);
    EXPECT_EQ(viewer.SavePaletteTo("game.hex", picture::PaletteFormat::kHex, Answer(kReplaceIt), error), CViewer::Saved::kWritten);
    // Byte 9 is the red of entry 3, set to 1 at the start of the test.
    EXPECT_EQ(ReadPalettePath("game.hex").palette->colours[9], 1);
    // Edited again: Load Palette and closing ask first; Don't Save lets it go.
    ASSERT_TRUE(viewer.SetEntryColour(3, {4, 5, 6}));
    viewer.Execute(CommandId::kLoadPalette, host);  // the counting host cancels
    EXPECT_TRUE(viewer.PaletteModified());
    struct DontSave : CCountingHost {
        std::size_t Ask(const Question&) override { return kDontSave; }
    } dontSave;
    EXPECT_TRUE(viewer.MayClose(dontSave));
    // Save saves the bank and its palette together, the bank first.
    viewer.Execute(CommandId::kSave, host);
    // The palette's save is reached only after the bank's has succeeded, so a cancelled bank save
    // leaves the count at zero.
    EXPECT_EQ(host.paletteSaves, 0) << "the bank's save was cancelled";
    struct Saves : CCountingHost {
        // This host reports the bank's save as done, which lets the command go on to the palette
        // once.
        bool SaveDialog(bool) override { return true; }
    } saves;
    viewer.Execute(CommandId::kSave, saves);
    EXPECT_EQ(saves.paletteSaves, 1);
}

}  // namespace
}  // namespace zelview
