// A PNG or PCX picture drawn on as a copy: offered at a press, drawn on, saved only as a new
// file of its kind, the file it came from left byte for byte as it was.
#include <gtest/gtest.h>

#include "picture/PcxReader.h"
#include "picture/PcxWriter.h"
#include "picture/Png.h"
#include "testing/TestSupport.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// Runs the whole path once for each kind: the offer, the copy, one drawn pixel, a refused save
// over the source and a save to a new file. The saved file is then decoded and compared pixel by
// pixel.
TEST(PictureEdit, APngOrPcxIsDrawnOnAsACopyAndSavedAsANewFile) {
    TempDir dir;
    const picture::Palette gray = picture::GrayscalePalette();
    // Every pixel starts as index 3, so a single pixel drawn in another index stands out.
    Bytes pixels(6 * 4, 3);
    Bytes png, pcx;
    ASSERT_TRUE(picture::WriteIndexedPng(pixels, 6, 4, gray, false, png));
    ASSERT_TRUE(picture::WritePcx8(picture::IndexedImage{6, 4, pixels}, gray, pcx));
    WriteFile("pic.png", png);
    WriteFile("pic.pcx", pcx);
    for (const char* name : {"pic.png", "pic.pcx"}) {
        const bool isPcx = std::string(name) == "pic.pcx";
        // Kept from before the viewer opens the file, to compare with its bytes after both saves.
        const Bytes before = ReadFile(name);
        CViewer viewer;
        viewer.View().SetViewport(200, 200);
        std::string error;
        ASSERT_TRUE(viewer.Show(CDocument::Open(name, error))) << error;
        viewer.View().SetSingle(true);
        const auto layout = viewer.View().Layout();
        // At zoom 0 the point worked out next would fall on the picture's corner whatever pixel
        // was meant.
        ASSERT_GT(layout.zoom, 0);
        // The corner of pixel (2, 1) on screen: two zoomed pixels right of the picture's left edge
        // and one below its top.
        const std::int64_t x = layout.at.x + 2 * layout.zoom, y = layout.at.y + 1 * layout.zoom;
        EXPECT_FALSE(viewer.OffersPictureEdit(layout.at.x - 5, y)) << "outside the picture";
        ASSERT_TRUE(viewer.OffersPictureEdit(x, y)) << name;
        EXPECT_FALSE(viewer.PointerDown(x, y, MouseButton::kLeft, {})) << "not drawn on until the copy is taken";
        ASSERT_TRUE(viewer.BeginPictureEdit(error)) << error;
        ASSERT_NE(viewer.EditDoc(), nullptr);
        EXPECT_EQ(viewer.PictureKind(), isPcx ? Kind::Pcx : Kind::Png);
        EXPECT_TRUE(viewer.View().Large()) << "still shown large";
        EXPECT_FALSE(viewer.EditDoc()->Model().Modified()) << "nothing drawn yet";
        EXPECT_FALSE(viewer.OffersPictureEdit(x, y));
        // Index 9 differs from the 3 already there, so the press really changes the picture.
        viewer.Drawing().SetColour(MouseButton::kLeft, 9);
        ASSERT_TRUE(viewer.PointerDown(x, y, MouseButton::kLeft, {}));
        ASSERT_TRUE(viewer.PointerUp(x, y));
        EXPECT_TRUE(viewer.EditDoc()->Model().Modified());
        // Never over the file it came from.
        EXPECT_EQ(viewer.SavePicture(name, error), CViewer::Saved::kRefused);
        EXPECT_NE(error.find("stays as it is"), std::string::npos) << error;
        const std::string target = isPcx ? "drawn.pcx" : "drawn.png";
        ASSERT_EQ(viewer.SavePicture(target, error), CViewer::Saved::kWritten) << error;
        EXPECT_FALSE(viewer.EditDoc()->Model().Modified());
        EXPECT_EQ(viewer.Document()->Path(), target) << "named as the file it was saved to";
        EXPECT_EQ(ReadFile(name), before) << "the picture's own file as it was";
        Bytes want = pixels;
        // Row 1, column 2 of a picture 6 wide is entry 8; the other 23 stay 3.
        want[1 * 6 + 2] = 9;
        const Bytes saved = ReadFile(target);
        if (isPcx) {
            picture::IndexedImage image;
            picture::Palette colours{};
            ASSERT_TRUE(picture::ReadPcx8(saved, image, colours, error)) << error;
            EXPECT_EQ(image.pixels, want);
            // SavePicture writes the viewer's palette, so that is what the file's colours are held
            // against.
            EXPECT_EQ(colours, viewer.Palette());
        } else {
            picture::PngPicture picture;
            ASSERT_TRUE(picture::ReadPng(saved, {}, picture, error)) << error;
            EXPECT_EQ(picture.samples, want);
            EXPECT_EQ(picture.colours, viewer.Palette());
        }
    }
}

}  // namespace
}  // namespace zelview
