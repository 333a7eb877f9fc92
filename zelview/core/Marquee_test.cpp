// The Select tool: the rectangle, its floating piece, Escape, the nudge, Copy, Cut, Delete and
// Paste, each step undone; on the rectangle's own rules and through the viewer.
#include "zelview/core/Marquee.h"

#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelview/core/CountingHost.h"
#include "picture/Png.h"
#include "zelview/core/CountingHost.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// 6 x 4, each pixel its own index: 1 + x + 6y.
Raster Numbered() {
    Raster r{6, 4, std::vector<std::uint8_t>(24)};
    for (std::size_t i = 0; i < 24; ++i) r.pixels[i] = static_cast<std::uint8_t>(i + 1);
    return r;
}

TEST(Marquee, ADragOutlinesAndAClickDropsIt) {
    CMarquee m;
    const Raster image = Numbered();
    EXPECT_FALSE(m.Press(0, image, 4, 3));
    m.Drag(1, 1);
    EXPECT_EQ(m.Bounds(), (Area{1, 1, 5, 4}));
    m.Release(9, -2);  // past the edges: the rectangle stays within the image
    EXPECT_EQ(m.Bounds(), (Area{4, 0, 6, 4}));
    m.Press(0, image, 5, 0);
    m.Release(5, 0);  // inside: a press and release that moved nothing
    EXPECT_TRUE(m.Floating());
    EXPECT_FALSE(m.Place()) << "put down where it was: no change";
    m.Press(0, image, 0, 3);
    m.Release(0, 3);
    EXPECT_FALSE(m.Image()) << "a click outside drops the rectangle";
}

TEST(Marquee, APieceFloatsUntilPlacedAndEscapePutsItBack) {
    CMarquee m;
    const Raster image = Numbered();
    m.Press(0, image, 1, 1);
    m.Release(2, 2);
    ASSERT_EQ(m.Bounds(), (Area{1, 1, 3, 3}));
    m.Press(0, image, 1, 1);
    m.Drag(4, 2);  // three right, one down: half of it off the right edge
    m.Release(4, 2);
    ASSERT_TRUE(m.Floating());
    EXPECT_EQ(m.Bounds(), (Area{4, 2, 6, 4}));
    Raster want = image;
    for (const auto& [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) want.At(x, y) = 0;  // the hole
    want.At(4, 2) = image.At(1, 1), want.At(5, 2) = image.At(2, 1), want.At(4, 3) = image.At(1, 2), want.At(5, 3) = image.At(2, 2);
    EXPECT_EQ(m.Shown().pixels, want.pixels);
    EXPECT_FALSE(m.TakeDirty().Empty());
    ASSERT_TRUE(m.Cancel());
    EXPECT_FALSE(m.Floating());
    EXPECT_EQ(m.Bounds(), (Area{1, 1, 3, 3})) << "back where it came from";
    // Nudged off the edge and placed: what hangs over is cut off.
    ASSERT_TRUE(m.Nudge(5, 0, image));
    ASSERT_TRUE(m.Nudge(-1, 0, image));
    const auto placed = m.Place();
    ASSERT_TRUE(placed);
    want = image;
    for (const auto& [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) want.At(x, y) = 0;
    want.At(5, 1) = image.At(1, 1), want.At(5, 2) = image.At(1, 2);
    EXPECT_EQ(placed->pixels, want.pixels);
    EXPECT_EQ(m.Bounds(), (Area{5, 1, 6, 3})) << "the rectangle stays, within the image";
    EXPECT_EQ(m.StepName(), "Move Selection");
}

TEST(Marquee, APastedPieceFloatsAndEscapeDropsIt) {
    CMarquee m;
    const Raster image = Numbered();
    m.Float(2, image, Raster{2, 1, {9, 8}}, 3, 0);
    EXPECT_EQ(m.StepName(), "Paste");
    EXPECT_EQ(m.Shown().At(3, 0), 9);
    EXPECT_EQ(m.Shown().At(4, 0), 8);
    EXPECT_EQ(m.Piece(image).pixels, (std::vector<std::uint8_t>{9, 8}));
    ASSERT_TRUE(m.Cancel());
    EXPECT_FALSE(m.Image());
    m.Float(2, image, Raster{2, 1, {9, 8}}, 0, 3);
    const auto placed = m.Place();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->At(0, 3), 9);
    EXPECT_EQ(placed->At(1, 3), 8);
    EXPECT_EQ(placed->At(2, 3), image.At(2, 3));
}

// Through the viewer, as a window passes a drawing tool's presses: the move is one step that
// undo takes back; Copy, Paste, Cut and Delete work on the rectangle; a flip flips only it.
struct Selecting : ::testing::Test {
    TempDir dir;
    CViewer viewer;
    Bytes Image(std::uint64_t k) const { return viewer.Document()->Read(k).pixels; }
    void SetUp() override {
        Bytes numbered(24);
        for (std::size_t i = 0; i < 24; ++i) numbered[i] = static_cast<std::uint8_t>(i + 1);
        WriteFile("s.zel", MakeBank(6, 4, {numbered, Bytes(24, 7)}));
        std::string error;
        ASSERT_TRUE(viewer.Show(CEditDocument::Open("s.zel", error))) << error;
        viewer.Selection().SetCurrent(0);
        viewer.View().SetSingle(true);
        viewer.Drawing().SetTool(ToolId::kSelect);
    }
    void Select(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        ASSERT_TRUE(viewer.BeginStroke(0, x0, y0, MouseButton::kLeft, {}));
        viewer.MoveStroke(x1, y1);
        EXPECT_FALSE(viewer.EndStroke(x1, y1));
    }
};

TEST_F(Selecting, AMoveIsOneStepOnceThePieceIsPutDown) {
    const Bytes original = Image(0);
    Select(0, 0, 1, 0);
    ASSERT_TRUE(viewer.BeginStroke(0, 0, 0, MouseButton::kLeft, {}));
    viewer.MoveStroke(0, 2);
    EXPECT_FALSE(viewer.EndStroke(0, 2));
    EXPECT_EQ(Image(0), original) << "floating: the bank is unchanged";
    ASSERT_NE(viewer.ShownOver(0), nullptr);
    EXPECT_EQ(viewer.ShownOver(0)->At(0, 2), 1);
    EXPECT_EQ(viewer.ShownOver(1), nullptr);
    EXPECT_EQ(viewer.MarqueeOn(0), (Area{0, 2, 2, 3}));
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Move Selection");
    ASSERT_TRUE(viewer.PlaceFloating());
    Bytes want = original;
    want[0] = want[1] = 0;
    want[12] = 1, want[13] = 2;
    EXPECT_EQ(Image(0), want);
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Move Selection");
    ASSERT_TRUE(viewer.Run(CommandId::kUndo));
    EXPECT_EQ(Image(0), original);
    EXPECT_EQ(viewer.MarqueeOn(0), std::nullopt) << "an undo drops the rectangle";
    // Floating, Undo puts the piece back and changes no step.
    Select(2, 1, 2, 1);
    EXPECT_EQ(viewer.MarqueeOn(0), std::nullopt) << "a click is no rectangle";
    Select(2, 1, 3, 1);
    ASSERT_TRUE(viewer.Nudge(0, 1));
    ASSERT_TRUE(viewer.Run(CommandId::kUndo));
    EXPECT_FALSE(viewer.Marquee().Floating());
    EXPECT_EQ(viewer.MarqueeOn(0), (Area{2, 1, 4, 2}));
    EXPECT_EQ(viewer.EditDoc()->Model().StepsDone(), 0u);
    EXPECT_TRUE(viewer.Escape());
    EXPECT_EQ(viewer.MarqueeOn(0), std::nullopt);
    EXPECT_FALSE(viewer.Escape()) << "nothing left to take back";
}

// A window's clipboard, as both windows carry it: Copy takes the piece's PNG when the core
// has one, Paste gives the picture back to the core to float.
struct ClipboardHost : CCountingHost {
    explicit ClipboardHost(CViewer& v) : viewer(v) {}
    CViewer& viewer;
    std::optional<std::vector<std::uint8_t>> png;
    void CopyToClipboard() override {
        ++copied;
        png = viewer.PiecePng();
    }
    void PasteFromClipboard(bool) override {
        ++pasted;
        picture::PngPicture picture;
        std::string why;
        if (png && viewer.PastesPiece() && picture::ReadPng(*png, {}, picture, why)) floated = !viewer.PastePiece(picture, std::nullopt).images.empty();
    }
    bool floated = false;
};

TEST_F(Selecting, CopyPasteCutDeleteAndAFlipWorkOnTheRectangle) {
    ClipboardHost host(viewer);
    const Bytes original = Image(0);
    Select(0, 0, 1, 1);  // 1 2 / 7 8
    viewer.Execute(CommandId::kCopy, host);
    EXPECT_EQ(Image(0), original);
    ASSERT_TRUE(host.png) << "the piece as an indexed PNG";
    {
        picture::PngPicture picture;
        std::string why;
        ASSERT_TRUE(picture::ReadPng(*host.png, {}, picture, why)) << why;
        EXPECT_EQ(picture.width, 2u);
        EXPECT_EQ(picture.samples, (std::vector<std::uint8_t>{1, 2, 7, 8}));
    }
    Select(4, 2, 4, 3);  // a 1 x 2 rectangle: the paste lands at its corner
    viewer.Execute(CommandId::kPaste, host);
    EXPECT_TRUE(host.floated);
    ASSERT_TRUE(viewer.Marquee().Floating());
    EXPECT_EQ(viewer.MarqueeOn(0), (Area{4, 2, 6, 4}));
    viewer.Execute(CommandId::kToolPencil, host);  // another command puts it down
    Bytes want = original;
    want[16] = 1, want[17] = 2, want[22] = 7, want[23] = 8;
    EXPECT_EQ(Image(0), want);
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Paste");
    // Delete clears the rectangle to 0; Cut copies it first.
    viewer.Drawing().SetTool(ToolId::kSelect);
    Select(0, 3, 1, 3);
    viewer.Execute(CommandId::kDelete, host);
    EXPECT_EQ(viewer.Document()->Count(), 2u) << "the pixels, not the image";
    want[18] = want[19] = 0;
    EXPECT_EQ(Image(0), want);
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Clear Selection");
    Select(2, 0, 2, 0);
    Select(2, 0, 3, 0);
    viewer.Execute(CommandId::kCut, host);
    want[2] = want[3] = 0;
    EXPECT_EQ(Image(0), want);
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Cut");
    // A flip of the rectangle alone.
    Select(0, 0, 1, 0);
    viewer.Execute(CommandId::kFlipHorizontal, host);
    want[0] = 2, want[1] = 1;
    EXPECT_EQ(Image(0), want);
    EXPECT_EQ(Image(1), Bytes(24, 7));
    for (int i = 0; i < 5; ++i) viewer.Execute(CommandId::kUndo, host);
    EXPECT_EQ(Image(0), original);
}

}  // namespace
}  // namespace zelview
