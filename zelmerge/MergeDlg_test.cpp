/*
 * Drives the dialog as a user would, through typing, leaving fields and pressing Do, and reads
 * back the status line, message boxes and packed file. The session works in a temporary folder, so
 * the raw files written there are the ones the checks and the pack find.
 */
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelmerge/MergeDlg.h"

namespace zelmerge {
namespace {

using namespace testing_support;

struct MergeSession : ::testing::Test {
    TempDir dir;
    Session<CMergeDlg> s;
};

TEST_F(MergeSession, FromStartToPack) {
    EXPECT_EQ(s.Text(IDC_RANGE), "0.raw file not found");
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINFROM).upper, 9999);
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINTO).upper, 9999);
    EXPECT_EQ(s.wnd.SystemMenu().back(), "&About zelmerge...\t#16");
    // Eight bytes fit an image of 4 x 2, and each file is filled with its own index, so a0 is
    // wholly zero and packs as empty rows.
    for (int i = 0; i < 3; ++i) WriteFile("a" + std::to_string(i) + ".raw", Bytes(8, static_cast<std::uint8_t>(i)));
    // In tab order: base name, From, To, ZEL name, width, height.
    TypeAndLeave(s.wnd, IDC_RAWNAME, "a");
    TypeAndLeave(s.wnd, IDC_TO, "2");
    TypeAndLeave(s.wnd, IDC_ZELNAME, "out.zel");
    TypeAndLeave(s.wnd, IDC_WIDTH, "4");
    TypeAndLeave(s.wnd, IDC_HEIGHT, "2");
    EXPECT_EQ(s.Text(IDC_RANGE), "a0.raw ... a2.raw");
    s.wnd.Click(platform::IDOK);
    EXPECT_EQ(BoxTexts(s.wnd), std::vector<std::string>{"3 raw files from 3 packed."});
    // Header and table, then a0 (two empty rows), a1 and a2 (two full 4-pixel spans each).
    EXPECT_EQ(ReadFile("out.zel").size(), 12u + 12 + 2 * 2 + 2 * 2 * (4 + 4));

    // 3 x 2 asks for 6 bytes and the files hold 8, so the first one is already refused.
    TypeAndLeave(s.wnd, IDC_WIDTH, "3");
    EXPECT_EQ(s.Text(IDC_RANGE), "a0.raw file invalid");
    TypeAndLeave(s.wnd, IDC_WIDTH, "4");
    TypeAndLeave(s.wnd, IDC_ZELNAME, "");
    EXPECT_EQ(s.Text(IDC_RANGE), "Zel file name empty");
    s.wnd.PressEnter();
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Invalid data");
}

TEST_F(MergeSession, SizeAndIndexLimitsOfTheEdits) {
    // One above kMaxEditSize; the focus stays in the field after the message.
    s.wnd.Paste(IDC_WIDTH, "2147483648");
    s.wnd.Tab();
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Please enter an integer between 0 and 2147483647.");
    EXPECT_EQ(s.wnd.GetFocus(), IDC_WIDTH);
    TypeAndLeave(s.wnd, IDC_WIDTH, "4");
    // One above kMaxIndex: besides the message, the edit is set back to 9999.
    TypeAndLeave(s.wnd, IDC_TO, "10000");
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Please enter an integer between 0 and 9999.");
    EXPECT_EQ(s.Text(IDC_TO), "9999");
}

}  // namespace
}  // namespace zelmerge
