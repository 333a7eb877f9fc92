// Insert Images and dropped files through the core, with the window's job runner played here:
// every file in order, the remap asked once for all of them, and the first refusal named.
#include <gtest/gtest.h>

#include "picture/Png.h"
#include "testing/TestSupport.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// Runs the work on the calling thread and returns once it has ended, so the results can be checked
// at once. True tells the caller that the job finished rather than being cancelled.
bool RunHere(CJob::Words, CJob::Work work) {
    tool::WorkControl control;
    work(control);
    return true;
}

// Writes a picture one row high, its pixels given as palette indexes. A failed ASSERT leaves only
// this helper, not the test that called it.
void WritePng(const std::string& name, const Bytes& pixels, std::uint32_t w, const picture::Palette& palette) {
    Bytes png;
    ASSERT_TRUE(picture::WriteIndexedPng(pixels, w, 1, palette, false, png));
    WriteFile(name, png);
}

// A bank of one 2 x 1 image, shown in a viewer, with the PNG files the tests insert. The folder is
// declared before the viewer, so it is destroyed after it.
struct Inserting {
    TempDir dir;
    CViewer viewer;
    picture::Palette red = picture::GrayscalePalette();
    Inserting() {
        WriteFile("v.zel", MakeBank(2, 1, {{1, 1}}));
        std::string error;
        viewer.Show(CDocument::Open("v.zel", error));
        // Three values an entry, so 3 to 5 are the red, green and blue of index 1.
        red[3] = 200, red[4] = 0, red[5] = 0;  // index 1: a red the ramp lacks
        WritePng("a0.png", {5, 6}, 2, picture::GrayscalePalette());
        WritePng("a1.png", {7, 8, 9, 10}, 4, picture::GrayscalePalette());  // a sheet of two
        WritePng("red.png", {1, 6}, 2, red);
        // Three pixels wide is no whole number of 2-pixel cells, so this one is refused for its
        // size and not its colours.
        WritePng("wide.png", {1, 2, 3}, 3, picture::GrayscalePalette());
    }
};

TEST(FilesIn, EveryFileInOrderAndTheRemapAskedOnce) {
    Inserting in;
    int asked = 0;
    const auto ask = [&](std::size_t file, const CViewer::PictureImages& colours, const picture::PngPicture& picture) {
        ++asked;
        EXPECT_EQ(file, 1u);
        EXPECT_TRUE(colours.remapWouldTake);
        EXPECT_EQ(picture.width, 2u);
        return std::optional<picture::ColourOptions>(picture::RemapOptions());
    };
    auto got = in.viewer.ImagesOfFiles({"a0.png", "a1.png"}, RunHere, ask);
    ASSERT_EQ(got.end, CViewer::FilesIn::End::kImages);
    EXPECT_EQ(got.images, (std::vector<bank::Pixels>{{5, 6}, {7, 8}, {9, 10}}));
    EXPECT_EQ(asked, 0) << "nothing to ask";
    // The first pass stops at red.png, before a1.png is read; once the remap is chosen all three
    // are read anew, giving 1 + 1 + 2 images.
    got = in.viewer.ImagesOfFiles({"a0.png", "red.png", "a1.png"}, RunHere, ask);
    ASSERT_EQ(got.end, CViewer::FilesIn::End::kImages);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(got.images.size(), 4u);
    // Index 6 is the same gray in both palettes, so the remap leaves it in place.
    EXPECT_EQ(got.images[1][1], 6);
    EXPECT_NE(got.images[1][0], 1) << "the red on its nearest gray, not its stored index";
}

// Images read before the refused file are dropped too, so a0.png never goes in alone. Each case
// ends differently: a remap declined, a wrong size, a file not found, a cancel.
TEST(FilesIn, TheFirstRefusalIsNamedAndNothingGoesIn) {
    Inserting in;
    const auto decline = [](std::size_t, const CViewer::PictureImages&, const picture::PngPicture&) {
        return std::optional<picture::ColourOptions>();
    };
    auto got = in.viewer.ImagesOfFiles({"a0.png", "red.png"}, RunHere, decline);
    EXPECT_EQ(got.end, CViewer::FilesIn::End::kDeclined);
    EXPECT_TRUE(got.images.empty());
    // Reading stops at the first refusal, so missing.png is never tried. A wrong size is nothing a
    // remap could cure, and the asker is not called.
    got = in.viewer.ImagesOfFiles({"a0.png", "wide.png", "missing.png"}, RunHere, decline);
    ASSERT_EQ(got.end, CViewer::FilesIn::End::kRefused);
    EXPECT_EQ(got.refused, 1u);
    EXPECT_TRUE(got.colours.wrongSize);
    EXPECT_TRUE(got.images.empty());
    got = in.viewer.ImagesOfFiles({"a0.png", "missing.png"}, RunHere, decline);
    ASSERT_EQ(got.end, CViewer::FilesIn::End::kRefused);
    EXPECT_EQ(got.refused, 1u);
    EXPECT_EQ(got.why, "file not found");
    // Cancelled by the user: nothing, and nothing to say.
    got = in.viewer.ImagesOfFiles({"a0.png"}, [](CJob::Words, CJob::Work) { return false; }, decline);
    // The runner returned false without running the work: its return value alone decides that the
    // job was cancelled.
    EXPECT_EQ(got.end, CViewer::FilesIn::End::kCancelled);
    EXPECT_TRUE(got.images.empty());
}

}  // namespace
}  // namespace zelview
