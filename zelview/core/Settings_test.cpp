// The settings both windows keep through the core: defaults, bounds, full paths, the most
// recent first, and lists that stay bounded.
#include "zelview/core/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/TestSupport.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// Values set through the setters are bounded on writing; those put straight into the store show
// that the getters check again on reading.
TEST(Settings, DefaultsAndBoundsAreTheCoresOwn) {
    CMemorySettings store;
    CSettings settings(store);
    EXPECT_EQ(settings.Fps(), kDefaultFps);
    EXPECT_EQ(settings.GifScale(), 1u);
    EXPECT_FALSE(settings.Flag(ViewFlag::kPixelGrid));
    EXPECT_TRUE(settings.Flag(ViewFlag::kPalettePanel)) << "the palette panel shows until it is hidden";
    EXPECT_EQ(settings.PanelWidth(), 0) << "the panel's own width";
    settings.SetPanelWidth(300);
    EXPECT_EQ(settings.PanelWidth(), 300);
    settings.SetPanelWidth(5);
    EXPECT_EQ(settings.PanelWidth(), CSettings::kMinPanelWidth);
    // This goes past the setter's clamp, so the getter alone has to bring 123456789 down to 1200.
    store.Set("palettePanelWidth", "123456789");
    EXPECT_EQ(settings.PanelWidth(), CSettings::kMaxPanelWidth);
    EXPECT_TRUE(settings.Recent().empty());
    EXPECT_EQ(settings.Palette(), "");
    settings.SetFps(500);
    EXPECT_EQ(settings.Fps(), kMaxFps);
    store.Set("fps", "zero");
    EXPECT_EQ(settings.Fps(), kDefaultFps) << "a value no number is the default";
    // A scale too large reads as 1, not as the largest scale, unlike the frame rate above, which
    // goes to its bound.
    store.Set("gifScale", "99");
    EXPECT_EQ(settings.GifScale(), 1u);
    settings.SetGifScale(3);
    EXPECT_EQ(settings.GifScale(), 3u);
    // Each flag goes on and then off. For the palette panel the second half matters, as its
    // default is on: a stored "false" must not be taken for a key never set.
    for (const ViewFlag f :
         {ViewFlag::kPixelGrid, ViewFlag::kIndexZeroAsColour, ViewFlag::kPlayBackAndForth, ViewFlag::kOnionSkin, ViewFlag::kPalettePanel}) {
        settings.SetFlag(f, true);
        EXPECT_TRUE(settings.Flag(f));
        settings.SetFlag(f, false);
        EXPECT_FALSE(settings.Flag(f));
    }
}

TEST(Settings, FilesAreKeptByTheirFullPath) {
    TempDir dir;
    CMemorySettings store;
    CSettings settings(store);
    settings.SetPalette("game.pal");
    const std::string full = CSettings::FullPath("game.pal");
    EXPECT_TRUE(std::filesystem::path(full).is_absolute());
    EXPECT_EQ(settings.Palette(), full);
    // The name is kept in its resolved form, so the zoom is found by a path that never mentions
    // "sub". That folder needn't exist.
    settings.RememberZoom("sub/../b.zel", 6);
    EXPECT_EQ(settings.ZoomOf(CSettings::FullPath("b.zel")), 6) << "the same file, however it was named";
    settings.RememberCycling("game.pal", {{1, 4, 10}});
    // Set by the relative name and read by the full one: both come to the same key.
    EXPECT_EQ(settings.CyclingOf(full), (std::vector<picture::CycleRange>{{1, 4, 10}}));
    EXPECT_TRUE(settings.CyclingOf("other.pal").empty());
    settings.RememberCycling("game.pal", {});
    EXPECT_TRUE(settings.CyclingOf("game.pal").empty()) << "cleared";
    // A path with the list's own separator in it.
    settings.RememberZoom("a|b.zel", 3);
    EXPECT_EQ(settings.ZoomOf("a|b.zel"), 3);
    // The path is compared whole after the first bar, so "a|b.zel" neither hides nor replaces the
    // entry of "b.zel".
    EXPECT_EQ(settings.ZoomOf("b.zel"), 6);
    // Ranges kept that can't cycle are none.
    store.Set("cyclingRanges", "1-4:10,3-6:10|" + full);
    // Indices 3 and 4 lie in both stored ranges, and the whole set is refused, not just the second
    // range.
    EXPECT_TRUE(settings.CyclingOf("game.pal").empty());
}

TEST(Settings, ListsKeepTheMostRecentFirstAndStayBounded) {
    TempDir dir;
    CMemorySettings store;
    CSettings settings(store);
    // Eleven files, f0 to f10, go into a list of eight, so f0, f1 and f2 fall out and f3 is the
    // oldest left.
    for (std::size_t i = 0; i < CSettings::kMaxRecent + 3; ++i) settings.AddRecent("f" + std::to_string(i) + ".zel");
    auto recent = settings.Recent();
    ASSERT_EQ(recent.size(), CSettings::kMaxRecent);
    EXPECT_EQ(recent.front(), CSettings::FullPath("f10.zel"));
    EXPECT_EQ(recent.back(), CSettings::FullPath("f3.zel"));
    // f5 is already in the list, so it moves to the front and the length stays eight.
    settings.AddRecent("f5.zel");
    recent = settings.Recent();
    ASSERT_EQ(recent.size(), CSettings::kMaxRecent);
    EXPECT_EQ(recent.front(), CSettings::FullPath("f5.zel"));
    EXPECT_EQ(std::count(recent.begin(), recent.end(), CSettings::FullPath("f5.zel")), 1) << "once";
    // 74 files, z0 to z73, each get a zoom one above their number. The last 64 stay, so z10 is the
    // oldest still known, with zoom 11.
    for (int i = 0; i < static_cast<int>(CSettings::kMaxZooms) + 10; ++i) settings.RememberZoom("z" + std::to_string(i) + ".zel", i + 1);
    EXPECT_EQ(settings.ZoomOf("z0.zel"), std::nullopt) << "pushed out by newer files";
    EXPECT_EQ(settings.ZoomOf("z73.zel"), 74);
    EXPECT_EQ(settings.ZoomOf("z10.zel"), 11);
    const std::string zooms = store.Get("fileZooms");
    // Separators stand only between entries, so 64 entries have 63. Counting them in the raw text
    // shows that the store itself is bounded, which List() would hide by cutting what it reads.
    EXPECT_EQ(static_cast<std::size_t>(std::count(zooms.begin(), zooms.end(), '\x1f')), CSettings::kMaxZooms - 1)
        << "nothing kept past the bound";
}

// The view's options are the viewer's, read from the settings and written back at each change,
// and they give the menus' check marks.
TEST(Settings, TheViewsOptionsAreKeptThroughTheViewer) {
    CMemorySettings store;
    CSettings settings(store);
    // These are set before the viewer gets the settings, so the checks below show that it reads
    // them when it is given them. The view is off until then.
    settings.SetFlag(ViewFlag::kOnionSkin, true);
    settings.SetFps(30);
    CViewer viewer;
    EXPECT_FALSE(viewer.Checked(CommandId::kOnionSkin));
    viewer.UseSettings(&settings);
    EXPECT_TRUE(viewer.Checked(CommandId::kOnionSkin));
    EXPECT_EQ(viewer.Fps(), 30);
    EXPECT_FALSE(viewer.Checked(CommandId::kPixelGrid));
    EXPECT_TRUE(viewer.Toggle(CommandId::kPixelGrid));
    EXPECT_TRUE(viewer.Checked(CommandId::kPixelGrid));
    EXPECT_TRUE(settings.Flag(ViewFlag::kPixelGrid)) << "written back";
    EXPECT_TRUE(viewer.Toggle(CommandId::kPlayBackAndForth));
    EXPECT_TRUE(settings.Flag(ViewFlag::kPlayBackAndForth));
    // A command that is no view option is refused by the return value.
    EXPECT_FALSE(viewer.Toggle(CommandId::kDelete)) << "no view option";
    viewer.SetFps(24);
    EXPECT_EQ(settings.Fps(), 24);
    // Grayscale is checked while no palette file is shown; Cycle Colours while they cycle.
    EXPECT_TRUE(viewer.Checked(CommandId::kGrayscale));
    picture::Palette other = picture::GrayscalePalette();
    // A palette holds three bytes an entry, so byte 3 is the first component of entry 1. That is
    // enough to make it differ from the ramp.
    other[3] = 99;
    viewer.SetPalette(other, "game.pal");
    EXPECT_FALSE(viewer.Checked(CommandId::kGrayscale));
    EXPECT_FALSE(viewer.Checked(CommandId::kCycleColours));
    viewer.SetCycling({{1, 4, 10}}, true);
    EXPECT_TRUE(viewer.Checked(CommandId::kCycleColours));
    // The ranges are kept for the palette file shown, and come back with it.
    EXPECT_EQ(settings.CyclingOf("game.pal"), (std::vector<picture::CycleRange>{{1, 4, 10}}));
    // Showing no palette file drops the ranges from the viewer but not from the settings, so the
    // next SetPalette with the same name brings them back.
    viewer.SetPalette(picture::GrayscalePalette(), "");
    EXPECT_TRUE(viewer.Cycling().Ranges().empty());
    viewer.SetPalette(other, "game.pal");
    EXPECT_EQ(viewer.Cycling().Ranges(), (std::vector<picture::CycleRange>{{1, 4, 10}}));
}

}  // namespace
}  // namespace zelview
