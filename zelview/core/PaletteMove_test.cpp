// Move Bank to Palette as the core runs it for both windows: the refusals in their order, the
// plan of each choice with what would move and the current image before and after, and the
// step, which undo takes back with the palette.
#include "zelview/core/PaletteMove.h"

#include <gtest/gtest.h>

#include "testing/TestSupport.h"

namespace zelview {
namespace {

using namespace testing_support;

// A JASC palette of the colours given, as text.
void WriteJasc(const std::string& name, const std::vector<std::array<int, 3>>& colours) {
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
    for (const auto& c : colours) text += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\r\n";
    WriteFile(name, Bytes(text.begin(), text.end()));
}

CViewer::JobRunner Runner(bool cancel = false) {
    return [cancel](CJob::Words, CJob::Work work) {
        std::atomic<bool> flag{cancel};
        tool::WorkControl control;
        control.cancel = &flag;
        work(control);
        return !cancel;
    };
}

class MoveToPalette : public ::testing::Test {
protected:
    void SetUp() override {
        // Shown in from.pal: 0 black, 1 red, 2 green, 3 blue. The bank uses 1 and 3.
        WriteJasc("from.pal", {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
        // to.pal has the red at 2 and no blue: a dark blue at 1, white at 3.
        WriteJasc("to.pal", {{0, 0, 0}, {0, 0, 200}, {255, 0, 0}, {255, 255, 255}});
        WriteFile("a.zel", MakeBank(2, 2, {{0, 1, 3, 1}, {3, 3, 0, 0}}));
        from = *ReadPalettePath("from.pal").palette;
        std::string error;
        ASSERT_TRUE(viewer.SetPalette(from.colours, "from.pal", from.count));
        ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error))) << error;
    }
    TempDir dir;
    CViewer viewer;
    picture::PaletteColours from;
};

TEST_F(MoveToPalette, PlansWhatMovesAndShowsTheCurrentImageBeforeAndAfter) {
    CMoveToPalette move;
    ASSERT_TRUE(move.Start(viewer, from, "to.pal", Runner())) << move.Refusal();
    EXPECT_EQ(move.ToName(), "to.pal");
    const CMoveToPalette::Plan plan = move.PlanFor("", picture::Dither::kNone);
    ASSERT_TRUE(plan.ok) << plan.said;
    EXPECT_EQ(plan.made.map[1], 2) << "red to red";
    EXPECT_EQ(plan.made.map[3], 1) << "blue to the nearest, the dark blue";
    EXPECT_EQ(plan.said.substr(0, 61), "1 of 2 used colours move to their nearest colour in to.pal (l");
    // Image 0 (0 1 / 3 1) before in the colours shown, after in to.pal's.
    ASSERT_EQ(plan.width, 2u);
    EXPECT_EQ(plan.before, (Bytes{0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255}));
    EXPECT_EQ(plan.after, (Bytes{0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 200, 255, 255, 0, 0, 255}));
    // Index 1 reserved: blue's nearest is sought among the others.
    const auto reserved = move.PlanFor(" 1 ", picture::Dither::kNone);
    ASSERT_TRUE(reserved.ok) << reserved.said;
    EXPECT_NE(reserved.made.map[3], 1);
    EXPECT_NE(reserved.made.map[3], 0);
    EXPECT_EQ(reserved.made.map[1], 2);
    // Typed wrong: not taken, and why.
    const auto wrong = move.PlanFor("300", picture::Dither::kNone);
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.said.rfind("Reserved indices: ", 0), 0u) << wrong.said;
    std::string why;
    EXPECT_FALSE(move.Apply(viewer, wrong, Runner(), why));
    EXPECT_EQ(why, wrong.said);
}

TEST_F(MoveToPalette, TheStepMovesEveryImageAndUndoBringsThePaletteBack) {
    CMoveToPalette move;
    ASSERT_TRUE(move.Start(viewer, from, "to.pal", Runner())) << move.Refusal();
    std::string why;
    ASSERT_TRUE(move.Apply(viewer, move.PlanFor("", picture::Dither::kNone), Runner(), why)) << why;
    EXPECT_EQ(viewer.Document()->Read(0).pixels, (Bytes{0, 2, 1, 2}));
    EXPECT_EQ(viewer.Document()->Read(1).pixels, (Bytes{1, 1, 0, 0}));
    EXPECT_EQ(viewer.PaletteSource(), CSettings::FullPath("to.pal")) << "shown from now on, by its full path";
    EXPECT_EQ(viewer.PaletteEntries(), 4u);
    ASSERT_TRUE(viewer.Run(CommandId::kUndo));
    EXPECT_EQ(viewer.Document()->Read(0).pixels, (Bytes{0, 1, 3, 1}));
    EXPECT_EQ(viewer.PaletteSource(), "from.pal");
    // With a dither, every image's pixels are made on the job's thread, one step.
    CMoveToPalette dithered;
    ASSERT_TRUE(dithered.Start(viewer, from, "to.pal", Runner()));
    ASSERT_TRUE(dithered.Apply(viewer, dithered.PlanFor("", picture::Dither::kFloydSteinberg), Runner(), why)) << why;
    EXPECT_EQ(viewer.Document()->Read(1).pixels[2], 0) << "0 stays 0";
    EXPECT_EQ(viewer.EditDoc()->Model().UndoName(), "Move to Palette");
}

TEST_F(MoveToPalette, IsRefusedWithTheReasonBeforeAnyChoice) {
    CMoveToPalette move;
    EXPECT_FALSE(move.Start(viewer, from, "nope.pal", Runner()));
    EXPECT_EQ(move.Refusal(), "nope.pal: File not found");
    // Cancelled while the images are read: nothing to say.
    EXPECT_FALSE(move.Start(viewer, from, "to.pal", Runner(true)));
    EXPECT_EQ(move.Refusal(), "");
    // An index past the colours of the palette shown.
    WriteJasc("three.pal", {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}});
    const picture::PaletteColours three = *ReadPalettePath("three.pal").palette;
    ASSERT_TRUE(viewer.SetPalette(three.colours, "three.pal", three.count));
    EXPECT_FALSE(move.Start(viewer, three, "to.pal", Runner()));
    EXPECT_EQ(move.Refusal(), "a.zel: its images use index 3, past the 3 colours of three.pal");
    // Nothing to move: no bank open for editing.
    std::string error;
    ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error, true)));
    EXPECT_FALSE(move.Start(viewer, from, "to.pal", Runner()));
}

}  // namespace
}  // namespace zelview
