// The tools as the viewer runs them: a stroke from press to release is one step of the bank,
// named for its tool, undone to the bytes it began from; what a stroke shows while it is drawn,
// and Escape; the image operations on the images selected.
#include "zelview/core/Drawing.h"

#include <gtest/gtest.h>

#include <set>

#include "testing/TestSupport.h"
#include "zelview/core/CountingHost.h"
#include "zelview/core/Host.h"
#include "zelview/core/StatusWords.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<Bytes> images;
        for (std::uint8_t k = 0; k < 4; ++k) images.push_back(Bytes(64, static_cast<std::uint8_t>(k + 1)));
        WriteFile("a.zel", MakeBank(8, 8, images));
        std::string error;
        ASSERT_TRUE(viewer.Show(CEditDocument::Open("a.zel", error))) << error;
        ASSERT_NE(viewer.EditDoc(), nullptr);
    }
    Bytes Image(std::uint64_t k) const { return viewer.Document()->Read(k).pixels; }
    Raster Of(std::uint64_t k) const { return {8, 8, Image(k)}; }
    TempDir dir;
    CViewer viewer;
};

TEST_F(Drawing, APencilStrokeIsOneStepNamedForItsTool) {
    viewer.Drawing().SetTool(ToolId::kPencil);
    viewer.Drawing().SetColour(MouseButton::kLeft, 9);
    viewer.Drawing().SetBrush({2, BrushShape::kSquare});
    ASSERT_TRUE(viewer.BeginStroke(1, 1, 1, MouseButton::kLeft, {}));
    viewer.MoveStroke(4, 2);
    viewer.MoveStroke(6, 6);
    // While it is drawn the stroke shows, and the bank is as it was.
    EXPECT_EQ(viewer.Drawing().Shown().At(6, 6), 9);
    EXPECT_EQ(Image(1), Bytes(64, 2));
    const Area dirty = viewer.Drawing().TakeDirty();
    EXPECT_FALSE(dirty.Empty());
    EXPECT_TRUE(viewer.Drawing().TakeDirty().Empty()) << "taken";
    ASSERT_TRUE(viewer.EndStroke(6, 6));
    Raster want = Of(0);  // image 0's size, drawn as the stroke went
    want.pixels.assign(64, 2);
    StrokeLine(want, 1, 1, 4, 2, {2, BrushShape::kSquare}, 9);
    StrokeLine(want, 4, 2, 6, 6, {2, BrushShape::kSquare}, 9);
    EXPECT_EQ(Image(1), want.pixels);
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Pencil");
    EXPECT_EQ(viewer.EditDoc()->Model().StepsDone(), 1u);
    ASSERT_TRUE(viewer.Run(CommandId::kUndo));
    EXPECT_EQ(Image(1), Bytes(64, 2));
    ASSERT_TRUE(viewer.Run(CommandId::kRedo));
    EXPECT_EQ(Image(1), want.pixels);
    // Shift and a click: a line from where the last stroke ended.
    ASSERT_TRUE(viewer.BeginStroke(1, 0, 6, MouseButton::kRight, {true, false}));
    ASSERT_TRUE(viewer.EndStroke(0, 6));
    StrokeLine(want, 6, 6, 0, 6, {2, BrushShape::kSquare}, 0);  // the right button: the secondary, 0
    EXPECT_EQ(Image(1), want.pixels);
}

TEST_F(Drawing, EscapeAndStrokesThatChangeNothingMakeNoStep) {
    ASSERT_TRUE(viewer.BeginStroke(0, 2, 2, MouseButton::kLeft, {}));
    viewer.MoveStroke(5, 5);
    viewer.CancelStroke();
    EXPECT_FALSE(viewer.Drawing().Active());
    EXPECT_FALSE(viewer.EndStroke(5, 5));
    EXPECT_EQ(Image(0), Bytes(64, 1));
    viewer.Drawing().SetColour(MouseButton::kLeft, 1);  // image 0's own index
    ASSERT_TRUE(viewer.BeginStroke(0, 2, 2, MouseButton::kLeft, {}));
    EXPECT_FALSE(viewer.EndStroke(3, 3));
    EXPECT_EQ(viewer.EditDoc()->Model().StepCount(), 0u);
    EXPECT_FALSE(viewer.BeginStroke(99, 0, 0, MouseButton::kLeft, {})) << "no such image";
}

TEST_F(Drawing, TheEyedropperAndAltTakeTheColourUnderThePointer) {
    viewer.Drawing().SetTool(ToolId::kEyedropper);
    ASSERT_TRUE(viewer.BeginStroke(2, 3, 3, MouseButton::kRight, {}));
    EXPECT_EQ(viewer.Drawing().Colour(MouseButton::kRight), 3);
    EXPECT_TRUE(viewer.Drawing().TakePicked());
    EXPECT_FALSE(viewer.Drawing().Active());
    viewer.Drawing().SetTool(ToolId::kFill);
    ASSERT_TRUE(viewer.BeginStroke(3, 0, 0, MouseButton::kLeft, {false, true}));
    EXPECT_EQ(viewer.Drawing().Colour(MouseButton::kLeft), 4);
    EXPECT_EQ(viewer.EditDoc()->Model().StepCount(), 0u) << "Alt took the colour and filled nothing";
    EXPECT_EQ(DrawColoursText(4, 3, picture::GrayscalePalette()), "primary 4 = 4 4 4, secondary 3 = 3 3 3");
    viewer.Drawing().SwapColours();
    EXPECT_EQ(viewer.Drawing().Colour(MouseButton::kLeft), 3);
    EXPECT_EQ(viewer.Drawing().Colour(MouseButton::kRight), 4);
}

TEST_F(Drawing, ShapesFollowThePointerAndLeaveNoTraces) {
    viewer.Drawing().SetTool(ToolId::kRectangle);
    viewer.Drawing().SetColour(MouseButton::kLeft, 7);
    ASSERT_TRUE(viewer.BeginStroke(0, 1, 1, MouseButton::kLeft, {}));
    viewer.MoveStroke(7, 7);
    viewer.MoveStroke(3, 4);
    ASSERT_TRUE(viewer.EndStroke(3, 4));
    Raster want{8, 8, Bytes(64, 1)};
    Rectangle(want, 1, 1, 3, 4, false, 7);
    EXPECT_EQ(Image(0), want.pixels) << "only the last rectangle";
    viewer.Drawing().SetTool(ToolId::kEllipse);
    ASSERT_TRUE(viewer.BeginStroke(1, 0, 0, MouseButton::kLeft, {true, false}));
    ASSERT_TRUE(viewer.EndStroke(7, 7));
    Raster ellipse{8, 8, Bytes(64, 2)};
    Ellipse(ellipse, 0, 0, 7, 7, true, 7);
    EXPECT_EQ(Image(1), ellipse.pixels) << "filled with Shift";
    // Fill with Shift: every pixel of the index.
    viewer.Drawing().SetTool(ToolId::kFill);
    ASSERT_TRUE(viewer.BeginStroke(0, 0, 0, MouseButton::kLeft, {true, false}));
    ASSERT_TRUE(viewer.EndStroke(0, 0));
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(Image(0)[i], 7) << i;
}

TEST_F(Drawing, TheShadeStepsOncePerPassWithinItsRange) {
    viewer.Drawing().SetTool(ToolId::kShade);
    viewer.Drawing().SetShadeRange(3, 5);
    ASSERT_TRUE(viewer.BeginStroke(2, 0, 0, MouseButton::kLeft, {}));  // image 2 is all 3
    viewer.MoveStroke(7, 0);
    viewer.MoveStroke(0, 0);  // back over the same pixels
    ASSERT_TRUE(viewer.EndStroke(0, 0));
    Bytes want(64, 3);
    for (int x = 0; x < 8; ++x) want[static_cast<std::size_t>(x)] = 4;
    EXPECT_EQ(Image(2), want);
    ASSERT_TRUE(viewer.BeginStroke(0, 0, 0, MouseButton::kLeft, {}));  // image 0 is all 1: outside
    EXPECT_FALSE(viewer.EndStroke(7, 0));
}

TEST_F(Drawing, ImageOperationsTakeTheSelectedImagesInOneStepAndKeepTheSelection) {
    std::vector<Bytes> images = {Bytes(64, 0), Bytes(64, 0), Bytes(64, 0)};
    for (auto& image : images) image[0] = 5;  // the top left corner
    WriteFile("b.zel", MakeBank(8, 8, images));
    std::string error;
    ASSERT_TRUE(viewer.Show(CEditDocument::Open("b.zel", error))) << error;
    viewer.Selection().SetCurrent(0);
    viewer.Selection().SetCurrent(2, CSelection::Select::Toggle);
    ASSERT_EQ(viewer.Selection().Selected(), (std::vector<std::uint64_t>{0, 2}));
    ASSERT_TRUE(viewer.ApplyToSelected(ImageOp::kFlipHorizontal, "Flip Horizontal"));
    EXPECT_EQ(viewer.Document()->Read(0).pixels[7], 5);
    EXPECT_EQ(viewer.Document()->Read(1).pixels[0], 5) << "not selected: as it was";
    EXPECT_EQ(viewer.Document()->Read(2).pixels[7], 5);
    EXPECT_EQ(viewer.Selection().Selected(), (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Flip Horizontal");
    ASSERT_TRUE(viewer.Run(CommandId::kUndo));
    for (std::uint64_t k = 0; k < 3; ++k) EXPECT_EQ(viewer.Document()->Read(k).pixels, images[k]) << k;
    EXPECT_EQ(viewer.EditDoc()->Model().StepsDone(), 0u);
}

// Replace Index on the selected images; Resize Canvas on every image, its undo giving the old
// size back; both keep the selection.
TEST_F(Drawing, ReplaceIndexAndResizeCanvasAreOneStepEach) {
    std::vector<Bytes> images = {Bytes(64, 1), Bytes(64, 2), Bytes(64, 1)};
    images[0][9] = 7;
    WriteFile("b.zel", MakeBank(8, 8, images));
    std::string error;
    ASSERT_TRUE(viewer.Show(CEditDocument::Open("b.zel", error))) << error;
    viewer.Selection().SetCurrent(0);
    viewer.Selection().SetCurrent(1, CSelection::Select::Extend);
    ASSERT_TRUE(viewer.ReplaceIndexInSelected(1, 4));
    Bytes want(64, 4);
    want[9] = 7;
    EXPECT_EQ(viewer.Document()->Read(0).pixels, want);
    EXPECT_EQ(viewer.Document()->Read(1).pixels, images[1]) << "no 1 in it";
    EXPECT_EQ(viewer.Document()->Read(2).pixels, images[2]) << "not selected";
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Replace Index");
    EXPECT_FALSE(viewer.ReplaceIndexInSelected(9, 4)) << "no image has a 9: no step";
    // 8 x 8 onto 4 x 10 at the top left: the left half of each image, two rows of 0 below.
    ASSERT_TRUE(viewer.ResizeCanvas(4, 10, picture::Anchor::kNorthWest, error)) << error;
    EXPECT_EQ(viewer.Document()->CellWidth(), 4u);
    EXPECT_EQ(viewer.Document()->CellHeight(), 10u);
    EXPECT_EQ(viewer.Document()->Status(), "3 images (4 x 10)");
    Bytes left(40, 0);
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 4; ++x) left[y * 4 + x] = want[y * 8 + x];
    EXPECT_EQ(viewer.Document()->Read(0).pixels, left);
    EXPECT_EQ(viewer.Selection().Selected(), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Resize Canvas");
    EXPECT_FALSE(viewer.ResizeCanvas(4, 10, picture::Anchor::kCenter, error));
    EXPECT_EQ(error, "the images are 4 x 10 already");
    EXPECT_FALSE(viewer.ResizeCanvas(0, 10, picture::Anchor::kCenter, error));
    EXPECT_EQ(error, "a bank's images are 1 ... 65535 pixels wide and high");
    ASSERT_TRUE(viewer.Run(CommandId::kUndo));
    EXPECT_EQ(viewer.Document()->CellWidth(), 8u);
    EXPECT_EQ(viewer.Document()->Read(0).pixels, want);
    ASSERT_TRUE(viewer.Run(CommandId::kUndo));
    ASSERT_TRUE(viewer.Run(CommandId::kRedo));
    ASSERT_TRUE(viewer.Run(CommandId::kRedo));
    Bytes ones(40, 0);
    std::fill(ones.begin(), ones.begin() + 32, std::uint8_t{1});
    EXPECT_EQ(viewer.Document()->Read(2).pixels, ones) << "redone: image 2 resized, its 1s kept";
}

// Drawing works on the whole images of a damaged bank (a broken one is left as it is) and on
// a new bank's images.
TEST(DrawingOn, ADamagedBanksWholeImagesAndANewBank) {
    TempDir dir;
    Bytes bank = MakeBank(2, 2, {Bytes{0, 1, 1, 0}, Bytes{0, 2, 2, 0}, Bytes{0, 3, 3, 0}});
    bank[12 + 4 * 3 + 8 + 2] = 9;  // image 1's first row claims 9 pixels in a row of 2
    WriteFile("d.zel", bank);
    CViewer viewer;
    std::string error;
    ASSERT_TRUE(viewer.Show(CEditDocument::Open("d.zel", error))) << error;
    viewer.Drawing().SetColour(MouseButton::kLeft, 7);
    EXPECT_FALSE(viewer.BeginStroke(1, 0, 0, MouseButton::kLeft, {})) << "the broken image is not drawn on";
    ASSERT_TRUE(viewer.BeginStroke(2, 0, 0, MouseButton::kLeft, {}));
    ASSERT_TRUE(viewer.EndStroke(0, 0));
    EXPECT_EQ(viewer.Document()->Read(2).pixels, (Bytes{7, 3, 3, 0}));
    EXPECT_EQ(viewer.TextOf(CommandId::kUndo), "&Undo Pencil");
    ASSERT_TRUE(viewer.Show(CEditDocument::New(3, 1, error))) << error;
    ASSERT_TRUE(viewer.Insert(0, {Bytes(3, 0)}));
    ASSERT_TRUE(viewer.BeginStroke(0, 2, 0, MouseButton::kLeft, {}));
    ASSERT_TRUE(viewer.EndStroke(2, 0));
    EXPECT_EQ(viewer.Document()->Read(0).pixels, (Bytes{0, 0, 7}));
}

// The Tools menu, the keys and Help come from the tools' one table.
TEST(DrawingTable, TheToolsMenuKeysAndHelpComeFromTheTable) {
    const std::string help = HelpText();
    std::set<std::string> keys;
    for (const ToolInfo& t : Tools()) {
        EXPECT_EQ(ToolOfKey(t.key[0]), t.id);
        EXPECT_EQ(ToolOfKey(static_cast<char>(t.key[0] - 'A' + 'a')), t.id) << "either case";
        EXPECT_TRUE(keys.insert(t.key).second) << "one key a tool: " << t.key;
        EXPECT_NE(help.find(std::string(t.name) + " (" + t.key + ") " + t.does), std::string::npos) << t.name;
        const auto id = static_cast<CommandId>(static_cast<int>(CommandId::kToolPencil) + static_cast<int>(t.id));
        EXPECT_EQ(ToolOfCommand(id), t.id);
        EXPECT_STREQ(CommandOf(id).text, t.menuText);
        ASSERT_EQ(CommandOf(id).keys.size(), 1u);
        EXPECT_STREQ(CommandOf(id).keys[0], t.key);
    }
    EXPECT_EQ(ToolOfKey('Z'), std::nullopt);
}

// The brush from the Tools menu: larger and smaller within 1 ... 8, round or square.
TEST_F(Drawing, TheBrushIsSetFromTheToolsMenu) {
    CCountingHost host;
    EXPECT_EQ(viewer.Drawing().GetBrush().size, 1);
    for (int n = 0; n < 10; ++n) viewer.Execute(CommandId::kBrushLarger, host);
    EXPECT_EQ(viewer.Drawing().GetBrush().size, kMaxBrush) << "no larger than 8";
    viewer.Execute(CommandId::kBrushSmaller, host);
    EXPECT_EQ(viewer.Drawing().GetBrush().size, kMaxBrush - 1);
    EXPECT_FALSE(viewer.Checked(CommandId::kRoundBrush));
    viewer.Execute(CommandId::kRoundBrush, host);
    EXPECT_TRUE(viewer.Checked(CommandId::kRoundBrush));
    EXPECT_EQ(viewer.Drawing().GetBrush().shape, BrushShape::kRound);
    EXPECT_EQ(host.views, 12) << "the window shows each change";
    for (int n = 0; n < 10; ++n) viewer.Execute(CommandId::kBrushSmaller, host);
    EXPECT_EQ(viewer.Drawing().GetBrush().size, kMinBrush);
}

// The pointer over the image shown large is the brush's outline at the zoom, for the tools
// that draw with the brush; the others, and the grid, keep their own cursor.
TEST_F(Drawing, ThePointerShowsTheBrushAtTheZoom) {
    viewer.View().SetViewport(200, 200);
    EXPECT_FALSE(viewer.PointerCursor()) << "the grid";
    viewer.View().SetSingle(true);
    const int zoom = viewer.View().Layout().zoom;
    ASSERT_GT(zoom, 2);
    viewer.Drawing().SetBrush({3, BrushShape::kRound});
    for (const ToolId tool : {ToolId::kPencil, ToolId::kEraser, ToolId::kShade}) {
        viewer.Drawing().SetTool(tool);
        EXPECT_EQ(viewer.PointerCursor(), BrushCursor({3, BrushShape::kRound}, zoom)) << ToolOf(tool).name;
    }
    for (const ToolId tool : {ToolId::kFill, ToolId::kEyedropper, ToolId::kLine, ToolId::kSelect}) {
        viewer.Drawing().SetTool(tool);
        EXPECT_FALSE(viewer.PointerCursor()) << ToolOf(tool).name;
    }
}

// The pointer as a window passes it: over the image shown large, at its zoom, a press, a drag
// and a release draw; over the grid they don't.
TEST_F(Drawing, ThePointerDrawsOnTheImageShownLarge) {
    viewer.View().SetViewport(200, 200);
    EXPECT_FALSE(viewer.PointerDown(10, 10, MouseButton::kLeft, {})) << "the grid: a press selects";
    viewer.View().SetSingle(true);
    const auto layout = viewer.View().Layout();
    ASSERT_GT(layout.zoom, 0);
    const auto at = [&](int px, int py) {
        return std::pair{layout.at.x + px * layout.zoom + layout.zoom / 2, layout.at.y + py * layout.zoom + layout.zoom / 2};
    };
    viewer.Drawing().SetColour(MouseButton::kLeft, 9);
    ASSERT_TRUE(viewer.PointerDown(at(1, 2).first, at(1, 2).second, MouseButton::kLeft, {}));
    EXPECT_TRUE(viewer.PointerMove(at(5, 2).first, at(5, 2).second));
    // Past the edge the stroke goes on, and draws what lies within.
    EXPECT_TRUE(viewer.PointerMove(at(12, 2).first, at(12, 2).second));
    ASSERT_TRUE(viewer.PointerUp(at(12, 2).first, at(12, 2).second));
    const Bytes image = Image(0);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(image[static_cast<std::size_t>(2 * 8 + x)], x >= 1 ? 9 : 1) << x;
    EXPECT_FALSE(viewer.PointerMove(0, 0)) << "no stroke under way";
}

}  // namespace
}  // namespace zelview
