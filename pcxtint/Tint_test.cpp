/*
 * Checks what Do writes into PCX files and what it leaves alone. The fixture puts a good palette
 * in a temporary folder, Run sets the range and returns the text of the last message box, and
 * Tinted works out the bytes a changed file should hold. The cases cover short, missing and
 * unwritable files, a spoiled palette and a base name the range line refuses.
 */
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "pcxtint/TintDlg.h"

namespace pcxtint {
namespace {

using namespace testing_support;

struct Tint : ::testing::Test {
    TempDir dir;
    Session<CTintDlg> s;
    void SetUp() override {
        WriteFile("p.pal", MakePalette());
        s.dlg.m_strPalName = "p.pal";
    }
    // Sets the dialog's members directly, past the edit controls, so a test can give a range or a
    // name that typing might not let through.
    std::string Run(const std::string& base, std::uint32_t from, std::uint32_t to, bool expected) {
        s.dlg.m_strPcxName = base;
        s.dlg.m_nFrom = from;
        s.dlg.m_nTo = to;
        EXPECT_EQ(s.dlg.TintPcxFiles(), expected);
        return BoxTexts(s.wnd).back();
    }
    // What a PCX file of `size` bytes holds after the transfer: its head unchanged, its last
    // 768 bytes the palette's triples.
    static Bytes Tinted(const Bytes& before) {
        // `before` must have at least 768 bytes, or the offset below would wrap. In a file of 1000
        // bytes entry 10 starts at 1000 - 768 + 30 = 262 and holds 10, 245, 5.
        Bytes after = before;
        for (std::size_t i = 0; i < 256; ++i) {
            const std::size_t at = after.size() - 768 + 3 * i;
            after[at] = static_cast<std::uint8_t>(i);
            after[at + 1] = static_cast<std::uint8_t>(255 - i);
            after[at + 2] = static_cast<std::uint8_t>(i / 2);
        }
        return after;
    }
};

TEST_F(Tint, ExistingFilesGetThePaletteInTheirLastBytes) {
    const Bytes x0(1000, 0x1A);  // a last byte of 26 cuts nothing off
    // The smallest file that can be changed: the palette area is all of it.
    const Bytes x1(768, 0xEE);
    WriteFile("x0.pcx", x0);
    WriteFile("x1.pcx", x1);
    // The range is given backwards; put in order it is 0 to 2, three files, of which x2.pcx is
    // missing.
    EXPECT_EQ(Run("x", 2, 0, false), "Palette changed in 2 pcx files from 3");
    EXPECT_EQ(ReadFile("x0.pcx"), Tinted(x0));
    EXPECT_EQ(ReadFile("x1.pcx"), Tinted(x1));
    // Byte 30 is entry 10's red. Written in text mode on Windows, 0x0A would become two bytes and
    // shift all that follows.
    EXPECT_EQ(ReadFile("x1.pcx")[3 * 10], 10) << "red 10 is the single byte 0x0A";
    EXPECT_FALSE(Exists("x2.pcx")) << "a missing file is never created";
    EXPECT_EQ(s.wnd.Boxes().back().spec.caption, "pcxtint");
}

TEST_F(Tint, ShortOrUnwritableFilesAreSkippedUnchanged) {
    // One byte too few for the palette area, so the seek from the end fails before anything is
    // written.
    WriteFile("y0.pcx", Bytes(767, 3));
    // A folder with a series name cannot be opened for update, and the run goes on to y2.pcx.
    std::filesystem::create_directory("y1.pcx");
    WriteFile("y2.pcx", Bytes(800, 4));
    EXPECT_EQ(Run("y", 0, 2, false), "Palette changed in 1 pcx files from 3");
    EXPECT_EQ(ReadFile("y0.pcx"), Bytes(767, 3));
    EXPECT_EQ(ReadFile("y2.pcx"), Tinted(Bytes(800, 4)));
}

TEST_F(Tint, PaletteGoneOrCutAtDoChangesNothing) {
    WriteFile("z0.pcx", Bytes(800, 1));
    Bytes cut = MakePalette();
    // The header is still whole, but 1000 bytes end before the last of the 256 entries (1048).
    cut.resize(1000);
    for (const Bytes& palette : {Bytes{}, cut}) {
        WriteFile("p.pal", palette);
        EXPECT_EQ(Run("z", 0, 0, false), "Palette changed in 0 pcx files from 1");
        EXPECT_EQ(ReadFile("z0.pcx"), Bytes(800, 1));
    }
    std::filesystem::remove("p.pal");
    // With no palette the range is never worked out, and the total keeps its starting value of 1.
    EXPECT_EQ(Run("z", 0, 0, false), "Palette changed in 0 pcx files from 1");
}

// The range line only reports a bad base name; it does not hold Do back, which uses the name as it
// stands.
TEST_F(Tint, DoRunsEvenWithAnInvalidBaseNameWhenThePalettePasses) {
    s.dlg.m_strPcxName = "a-b";
    WriteFile("a-b0.pcx", Bytes(768, 0));
    s.dlg.CheckRange();
    EXPECT_EQ(s.Text(IDC_RANGE), "Invalid file name");
    s.wnd.PressEnter();
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Palette changed in 1 pcx files from 1");
}

}  // namespace
}  // namespace pcxtint

namespace pcxtint {
namespace {

using namespace testing_support;

TEST_F(Tint, ReadOnlyDiskPipesAndDevicesAreSkippedUnchanged) {
    MakeFifo("d0.pcx");
#ifdef _WIN32
    // A second pipe stands in for the device, so both branches expect one file of three.
    MakeFifo("d1.pcx");
#else
    std::filesystem::create_symlink("/dev/zero", "d1.pcx");  // a device is no picture to rewrite
#endif
    WriteFile("d2.pcx", Bytes(800, 5));
    EXPECT_EQ(Run("d", 0, 2, false), "Palette changed in 1 pcx files from 3");
    EXPECT_EQ(ReadFile("d2.pcx"), Tinted(Bytes(800, 5)));

    SmallDisk disk(dir.Path() / "ro", 64 * 1024, {{"r0.pcx", Bytes(800, 6)}});
    SKIP_UNLESS_MOUNTED(disk);
    // The palette is named by its full path because the current folder, where the series is looked
    // for, changes next.
    s.dlg.m_strPalName = (dir.Path() / "p.pal").string();
    std::filesystem::current_path(dir.Path() / "ro");
    EXPECT_EQ(Run("r", 0, 0, false), "Palette changed in 0 pcx files from 1");
    EXPECT_EQ(ReadFile("r0.pcx"), Bytes(800, 6));
}

}  // namespace
}  // namespace pcxtint
