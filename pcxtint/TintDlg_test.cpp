/*
 * Drives the dialog through a headless window as a user would: browse for a palette, type a name
 * and a range, press Do, or start with a file and drop another. The checks read the controls and
 * message boxes, not the dialog's members.
 */
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "pcxtint/TintDlg.h"

namespace pcxtint {
namespace {

using namespace testing_support;

// The folder is declared first, so it exists before the dialog starts and outlasts it.
struct TintSession : ::testing::Test {
    TempDir dir;
    Session<CTintDlg> s;
};

TEST_F(TintSession, BrowseRangeAndDo) {
    EXPECT_EQ(s.Text(IDC_PALINFO), "File name is empty");
    EXPECT_EQ(s.Text(IDC_RANGE), "");
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINTO).upper, 999);
    WriteFile("colours.pal", MakePalette());
    // The answer is set before the click, because the click is what opens the file dialog.
    s.wnd.AnswerFileDialog((dir.Path() / "colours.pal").string());
    s.wnd.Click(IDC_BROWSE);
    EXPECT_EQ(s.Text(IDC_PALINFO), "256 colors");
    EXPECT_EQ(s.wnd.FileDialogs().back().filter, "Palette Files (*.pal)|*.pal|All Files (*.*)|*.*||");
    EXPECT_EQ(s.wnd.FileDialogs().back().defaultExtension, "pal");
    // A number past the limit brings a message and is then replaced by the limit itself.
    TypeAndLeave(s.wnd, IDC_TO, "1200");
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Please enter an integer between 0 and 999.");
    EXPECT_EQ(s.Text(IDC_TO), "999");
    TypeAndLeave(s.wnd, IDC_PCXNAME, "p");
    TypeAndLeave(s.wnd, IDC_TO, "3");
    EXPECT_EQ(s.Text(IDC_RANGE), "p0.pcx ... p3.pcx");
    // Of p0 to p3 only this file exists, and its 900 bytes have room for the 768-byte palette,
    // hence 1 from 4.
    WriteFile("p1.pcx", Bytes(900, 1));
    s.wnd.Click(platform::IDOK);
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Palette changed in 1 pcx files from 4");
    EXPECT_EQ(s.wnd.Boxes().back().spec.caption, "pcxtint");
}

}  // namespace
}  // namespace pcxtint

namespace pcxtint {
namespace {

using namespace testing_support;

TEST(TintStartFile, APaletteGivenAtStartOrDroppedIsChecked) {
    TempDir dir;
    WriteFile("game.pal", MakePalette());
    CTintDlg dlg;
    dlg.SetStartFile("game.pal");
    platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
    // The start file was given by a relative name, yet the control shows its full path.
    EXPECT_EQ(wnd.GetText(IDC_PALNAME), (dir.Path() / "game.pal").string());
    EXPECT_EQ(wnd.GetText(IDC_PALINFO), "256 colors");
    // Eleven bytes cannot hold the 24-byte header.
    WriteFile("short.pal", Bytes(11, 0));
    wnd.DropFile((dir.Path() / "short.pal").string());
    EXPECT_EQ(wnd.GetText(IDC_PALINFO), "Invalid file length");
}

}  // namespace
}  // namespace pcxtint
