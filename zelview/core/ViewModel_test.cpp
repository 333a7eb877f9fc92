// The view model both windows draw from: the zoom and the scroll within their bounds, the
// cells a point is over, one image large (whole at a zoom, or sampled to fit), the frames,
// the keys, and a file opened at the zoom it was last seen at.
#include "zelview/core/ViewModel.h"

#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelview/core/CountingHost.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// A bank of `count` images of w x h, opened.
std::unique_ptr<CDocument> Bank(std::uint16_t w, std::uint16_t h, std::size_t count, const std::string& name = "v.zel") {
    WriteFile(name, MakeBank(w, h, std::vector<Bytes>(count, Bytes(std::size_t{w} * h, 1))));
    std::string error;
    auto doc = CDocument::Open(name, error);
    EXPECT_TRUE(doc) << error;
    return doc;
}

TEST(ViewModel, ZoomAndScrollStayWithinTheirBoundsAndKeepTheCurrentImageInSight) {
    TempDir dir;
    const auto doc = Bank(16, 16, 100);
    CSelection selection;
    selection.Reset(100, std::nullopt);
    CViewModel view(selection);
    view.SetViewport(250, 200);
    view.SetDocument(doc.get(), false);
    view.SetZoom(2);
    ASSERT_EQ(view.Zoom(), 2);
    // Boxes of 40 x 56 (32 + gap 8, + caption 16): 6 columns, 17 rows.
    EXPECT_EQ(view.Grid().Columns(250), 6u);
    EXPECT_EQ(view.ContentHeight(), 17 * 56);
    EXPECT_EQ(view.MaxTop(), 17 * 56 - 200);
    EXPECT_FALSE(view.ScrollTo(-5)) << "at the top already";
    EXPECT_TRUE(view.ScrollTo(1 << 30));
    EXPECT_EQ(view.Top(), view.MaxTop());
    EXPECT_EQ(view.LineStep(), 56);
    EXPECT_EQ(view.PageStep(), 200);
    // Image 0 brought into sight, then a zoom keeps the current image there.
    view.ScrollToCell(0);
    EXPECT_EQ(view.Top(), 0) << "its whole box, the gap above it too";
    view.ScrollTo(1 << 30);
    view.ScrollToCell(6);  // the second row
    EXPECT_EQ(view.Top(), 56);
    view.SetViewport(250, 400);
    selection.SetCurrent(99);
    EXPECT_FALSE(view.SetZoom(2));
    EXPECT_TRUE(view.SetZoom(99));
    EXPECT_EQ(view.Zoom(), kMaxZoom);
    const auto r = view.CellRect(99);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.y + r.height, view.Height());
    EXPECT_TRUE(view.SetZoom(-3));
    EXPECT_EQ(view.Zoom(), kMinZoom);
    // A smaller viewport: the scroll is held within the new bounds.
    view.SetViewport(250, 100000);
    EXPECT_EQ(view.Top(), 0);
    EXPECT_EQ(view.Visible(), (std::pair<std::uint64_t, std::uint64_t>{0, 100}));
}

TEST(ViewModel, APointIsOverTheImageAndPixelUnderIt) {
    TempDir dir;
    const auto doc = Bank(10, 5, 20);
    CSelection selection;
    selection.Reset(20, std::nullopt);
    CViewModel view(selection);
    view.SetViewport(200, 100);
    view.SetDocument(doc.get(), false);
    view.SetZoom(3);
    // Boxes of 38 x 39: 5 columns; image 6 is at column 1 of row 1.
    const auto r = view.CellRect(6);
    EXPECT_EQ(r, (CViewModel::Rect{38 + 4, 39 + 4, 30, 15}));
    const auto at = view.At(r.x + 7, r.y + 14);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->cell, 6u);
    EXPECT_EQ(at->x, 2u);
    EXPECT_EQ(at->y, 4u);
    EXPECT_FALSE(view.At(r.x - 1, r.y)) << "the gap";
    EXPECT_FALSE(view.At(r.x, r.y + r.height)) << "the caption";
    // Scrolled by a row: the same point is over the image below.
    ASSERT_TRUE(view.ScrollTo(39));
    EXPECT_EQ(view.At(r.x + 7, r.y + 14)->cell, 11u);
    EXPECT_EQ(view.CellRect(11), r);
}

TEST(ViewModel, OneImageLargeIsWholeAtAZoomOrSampledToFit) {
    TempDir dir;
    CSelection selection;
    CViewModel view(selection);
    const struct {
        std::uint16_t w, h;
        int viewW, viewH;
        CViewModel::Rect at;
        int zoom;
        bool sampled;
    } cases[] = {
        {16, 8, 216, 216, {0, 0, 192, 96}, 12, false},        // 12 times, centred
        {300, 100, 216, 216, {0, 0, 200, 66}, 0, true},       // wider than the view
        {100, 400, 216, 216, {0, 0, 50, 200}, 0, true},       // taller
        {2100, 2100, 4000, 4000, {0, 0, 2100, 2100}, 0, true},  // fits, but too large to decode whole
    };
    for (const auto& c : cases) {
        const auto doc = Bank(c.w, c.h, 2, "l" + std::to_string(c.w) + ".zel");
        selection.Reset(2, 1);
        view.SetViewport(c.viewW, c.viewH);
        view.SetDocument(doc.get(), false);
        view.SetSingle(true);
        ASSERT_EQ(view.Large(), 1u);
        const auto layout = view.Layout();
        EXPECT_EQ(layout.zoom, c.zoom) << c.w << " x " << c.h;
        EXPECT_EQ(layout.read.has_value(), c.sampled) << c.w << " x " << c.h;
        if (c.sampled) {
            EXPECT_EQ(layout.read->width, c.w);
            EXPECT_EQ(layout.read->shownWidth, layout.at.width);
            EXPECT_EQ(layout.read->shownHeight, layout.at.height);
        }
        EXPECT_EQ(layout.at.width, c.at.width) << c.w << " x " << c.h;
        EXPECT_EQ(layout.at.height, c.at.height) << c.w << " x " << c.h;
        // Centred, within the view, in proportion to the image.
        EXPECT_EQ(layout.at.x, (c.viewW - layout.at.width) / 2);
        EXPECT_EQ(layout.at.y, (c.viewH - layout.at.height) / 2);
        EXPECT_NEAR(static_cast<double>(layout.at.width) / static_cast<double>(layout.at.height), static_cast<double>(c.w) / c.h, 0.05);
        // The point at the shown image's far corner is its last pixel, or the last one sampled.
        const auto corner = view.At(layout.at.x + layout.at.width - 1, layout.at.y + layout.at.height - 1);
        ASSERT_TRUE(corner);
        EXPECT_EQ(corner->cell, 1u);
        EXPECT_LE(corner->x, c.w - 1u);
        EXPECT_GE(corner->x, c.w - 1u - c.w / layout.at.width);
        EXPECT_LE(corner->y, c.h - 1u);
        EXPECT_GE(corner->y, c.h - 1u - c.h / layout.at.height);
        EXPECT_FALSE(view.At(layout.at.x - 1, layout.at.y));
        view.SetDocument(nullptr, false);
    }
}

// One image large at a zoom of its own: around the pointer (the pixel under it stays under
// it), moved where it is larger than the viewport but never past its edge, and back to fit.
TEST(ViewModel, OneImageLargeZoomsAroundAPointAndPans) {
    TempDir dir;
    CSelection selection;
    CViewModel view(selection);
    const auto doc = Bank(100, 50, 1, "z.zel");
    selection.Reset(1, 0);
    view.SetViewport(216, 216);
    view.SetDocument(doc.get(), false);
    view.SetSingle(true);
    ASSERT_EQ(view.Layout().zoom, 2) << "fits at 2";
    EXPECT_FALSE(view.PanBy(10, 0)) << "fitting, it stays centred";
    // Pixel (30, 20) is under the viewport's point p at 2; at 8 it still is.
    const CViewModel::Rect fit = view.Layout().at;
    const std::int64_t px = fit.x + 30 * 2 + 1, py = fit.y + 20 * 2 + 1;
    ASSERT_TRUE(view.SetLargeZoom(8, std::pair{px, py}));
    EXPECT_EQ(view.Layout().zoom, 8);
    EXPECT_EQ(view.ShownZoom(), 8);
    EXPECT_EQ(view.Layout().at.width, 800);
    const auto under = view.PixelAt(px, py);
    ASSERT_TRUE(under);
    EXPECT_EQ(*under, (std::pair<std::int64_t, std::int64_t>{30, 20}));
    // Moved as far as the edges allow: the right edge no further in than half the margin.
    EXPECT_TRUE(view.PanBy(-10000, 0));
    EXPECT_EQ(view.Layout().at.x + view.Layout().at.width, 216 - 8);
    EXPECT_FALSE(view.PanBy(-1, 0)) << "at the edge";
    EXPECT_TRUE(view.PanBy(10000, 10000));
    EXPECT_EQ(view.Layout().at.x, 8);
    EXPECT_EQ(view.Layout().at.y, 8);
    EXPECT_EQ(view.PixelAt(8, 8), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    EXPECT_EQ(view.PixelAt(8 + 8 * 99 + 7, 8), (std::pair<std::int64_t, std::int64_t>{99, 0}));
    // Zoom 1, then to fit again, centred.
    ASSERT_TRUE(view.SetLargeZoom(1));
    EXPECT_EQ(view.Layout().at.width, 100);
    EXPECT_EQ(view.Layout().at.x, (216 - 100) / 2) << "smaller than the viewport: centred";
    ASSERT_TRUE(view.SetLargeZoom(0));
    EXPECT_EQ(view.Layout().at, fit);
    EXPECT_EQ(view.SetLargeZoom(kMaxLargeZoom + 10), true);
    EXPECT_EQ(view.Layout().zoom, kMaxLargeZoom);
    // A new document starts at the zoom that fits.
    view.SetDocument(doc.get(), false);
    view.SetSingle(true);
    EXPECT_EQ(view.Layout().zoom, 2);
}

// An image larger than the viewport is fitted by sampling, and zoomed in from there to be
// drawn on: the first step in is 100 %, around the pointer.
TEST(ViewModel, AnImageLargerThanTheViewZoomsInFromItsFit) {
    TempDir dir;
    CViewer viewer;
    viewer.View().SetViewport(216, 216);
    ASSERT_TRUE(viewer.Show(Bank(300, 100, 1)));
    viewer.View().SetSingle(true);
    const auto fit = viewer.View().Layout();
    ASSERT_EQ(fit.zoom, 0) << "sampled to fit";
    EXPECT_FALSE(viewer.View().PixelAt(fit.at.x + 5, fit.at.y + 5)) << "not drawn on while sampled";
    CCountingHost host;
    viewer.Execute(CommandId::kZoomOut, host);
    EXPECT_EQ(viewer.View().Layout().zoom, 0) << "no further out than the fit";
    // The wheel over the fitted image's pixel (150, 50): at 100 % it is still under the pointer.
    const std::int64_t px = fit.at.x + 150 * fit.at.width / 300, py = fit.at.y + 50 * fit.at.height / 100;
    ASSERT_TRUE(viewer.WheelZoom(1, px, py));
    EXPECT_EQ(viewer.View().Layout().zoom, 1);
    const auto under = viewer.View().PixelAt(px, py);
    ASSERT_TRUE(under);
    EXPECT_NEAR(static_cast<double>(under->first), 150.0, 2.0);
    EXPECT_NEAR(static_cast<double>(under->second), 50.0, 2.0);
    viewer.Execute(CommandId::kZoomToFit, host);
    EXPECT_EQ(viewer.View().Layout().zoom, 0);
    viewer.Execute(CommandId::kZoomIn, host);
    EXPECT_EQ(viewer.View().Layout().zoom, 1);
}

// The zoom commands and the wheel with Ctrl work on the image shown large.
TEST(ViewModel, TheZoomCommandsAndTheWheelZoomTheImageShownLarge) {
    TempDir dir;
    CViewer viewer;
    viewer.View().SetViewport(216, 216);
    ASSERT_TRUE(viewer.Show(Bank(100, 50, 2)));
    viewer.View().SetSingle(true);
    const int grid = viewer.View().Zoom();
    ASSERT_TRUE(viewer.WheelZoom(1, 108, 108));
    EXPECT_EQ(viewer.View().Layout().zoom, 3);
    EXPECT_EQ(viewer.View().Zoom(), grid) << "the grid's zoom as it was";
    ASSERT_TRUE(viewer.WheelZoom(-5, 108, 108));
    EXPECT_EQ(viewer.View().Layout().zoom, 1) << "no less than 1";
    CCountingHost host;
    viewer.Execute(CommandId::kZoomIn, host);
    EXPECT_EQ(viewer.View().Layout().zoom, 2);
    viewer.Execute(CommandId::kZoomIn, host);
    EXPECT_EQ(viewer.View().Layout().zoom, 3);
    viewer.Execute(CommandId::kActualSize, host);
    EXPECT_EQ(viewer.View().Layout().zoom, 1);
    viewer.Execute(CommandId::kZoomToFit, host);
    EXPECT_EQ(viewer.View().LargeZoom(), 0);
    EXPECT_EQ(viewer.View().Layout().zoom, 2);
    EXPECT_EQ(host.views, 4);
    EXPECT_EQ(viewer.View().Zoom(), grid) << "the grid's zoom as it was";
    viewer.View().SetSingle(false);
    ASSERT_TRUE(viewer.WheelZoom(1, 0, 0));
    EXPECT_EQ(viewer.View().Zoom(), grid + 1) << "over the grid, the grid's zoom";
}

TEST(ViewModel, FramesShowOverTheViewAndGiveItBack) {
    TempDir dir;
    const auto doc = Bank(8, 8, 5);
    CSelection selection;
    selection.Reset(5, 2);
    CViewModel view(selection);
    view.SetViewport(100, 100);
    view.SetDocument(doc.get(), false);
    view.SetZoom(3);
    EXPECT_FALSE(view.Large());
    view.ShowFrame(4, 3);
    EXPECT_EQ(view.Large(), 4u);
    EXPECT_EQ(view.Onion(), 3u);
    EXPECT_EQ(view.ContentHeight(), 0) << "no scroll one image large";
    view.ShowFrame(0, 9);
    EXPECT_FALSE(view.Onion()) << "no such image";
    view.EndFrames();
    EXPECT_FALSE(view.Large()) << "the grid again";
    view.SetSingle(true);
    view.ShowFrame(1, std::nullopt);
    view.EndFrames();
    EXPECT_EQ(view.Large(), 2u) << "one image large again, the current one";
    // The keys go one at a time one image large, by the grid's columns and page otherwise.
    EXPECT_EQ(view.MovedBy(GridKey::kDown, 2), 3u);
    view.SetSingle(false);
    EXPECT_EQ(view.MovedBy(GridKey::kDown, 0), 3u) << "3 columns of 32";
    // An edit keeps the view; a document anew is a grid at the top.
    view.SetSingle(true);
    view.SetDocument(doc.get(), true);
    EXPECT_TRUE(view.Single());
    view.SetDocument(doc.get(), false);
    EXPECT_FALSE(view.Single());
    view.SetDocument(nullptr, true);
    EXPECT_FALSE(view.Large());
    view.SetSingle(true);
    EXPECT_FALSE(view.Single()) << "nothing to show large";
}

TEST(ViewModel, AFileOpensAtTheZoomItWasLastSeenAtOrTheOneThatFits) {
    TempDir dir;
    CMemorySettings store;
    CSettings settings(store);
    CViewer viewer;
    viewer.UseSettings(&settings);
    viewer.View().SetViewport(400, 300);
    // Four images of 10 x 10 fit side by side at 8: boxes of 88.
    ASSERT_TRUE(viewer.Show(Bank(10, 10, 4, "a.zel")));
    EXPECT_EQ(viewer.View().Zoom(), 8);
    EXPECT_EQ(viewer.View().FitZoom(), 8);
    EXPECT_TRUE(viewer.SetZoom(3));
    EXPECT_FALSE(viewer.SetZoom(3));
    ASSERT_TRUE(viewer.Show(Bank(10, 10, 4, "b.zel")));
    EXPECT_EQ(viewer.View().Zoom(), 8);
    ASSERT_TRUE(viewer.Show(Bank(10, 10, 4, "a.zel")));
    EXPECT_EQ(viewer.View().Zoom(), 3) << "as it was last seen";
    // Shown again in place (an edit, a reload): the zoom stays.
    viewer.View().SetZoom(5);
    ASSERT_TRUE(viewer.Show(Bank(10, 10, 4, "a.zel"), 0));
    EXPECT_EQ(viewer.View().Zoom(), 5);
}

}  // namespace
}  // namespace zelview
