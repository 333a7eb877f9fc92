/*
 * Checks how `CheckBankHeader` reports a bank file and what it does to the dump range. Each test
 * writes a bank into a temporary folder, sets the dialog's fields, runs the check through the
 * fixture and reads back the status text, `m_nMax`, the up-down limits and the From and To texts.
 * The result is true only when both the header and the range pass, so a false result alone does
 * not tell which half failed; the texts do.
 */
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {
namespace {

using namespace testing_support;

struct BankCheck : ::testing::Test {
    TempDir dir;
    Session<CSplitDlg> s;
    // Sets the bank name only: the range and the raw base name must be set before the call, and
    // they carry over from one call to the next.
    bool Check(const std::string& name) {
        s.dlg.m_strZelName = name;
        return s.dlg.CheckBankHeader();
    }
};

TEST_F(BankCheck, ValidBankShowsItsContentAndSetsTheRanges) {
    WriteFile("b.zel", MakeBank(4, 2, {Bytes(8, 1), Bytes(8, 0), Bytes(8, 2)}));
    s.dlg.m_nTo = 7;
    EXPECT_TRUE(Check("b.zel"));
    EXPECT_EQ(s.Text(IDC_ZELINFO), "3 images (4 x 2)");
    EXPECT_EQ(s.dlg.m_nMax, 2u);
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINFROM).upper, 2);
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINTO).upper, 2);
    EXPECT_EQ(s.dlg.m_nTo, 2u) << "the bound is lowered to the largest index";
    EXPECT_EQ(s.Text(IDC_TO), "2");
    // No base name was set, so the raw names are bare numbers.
    EXPECT_EQ(s.Text(IDC_RANGE), "0.raw ... 2.raw");
}

TEST_F(BankCheck, EveryStatusText) {
    WriteFile("eleven.zel", Bytes(11, 0));
    Bytes bank = MakeBank(2, 1, {{0, 9}});
    bank.push_back(0);  // fileSize is now one less than the length
    WriteFile("long.zel", bank);
    std::filesystem::create_directory("dir.zel");
    struct Case { std::string name; std::string info; std::uint32_t max; };
    const Case cases[] = {
        {"", "File name is empty", 0},
        {"missing.zel", "File not found", 0},
        {"dir.zel", "File not found", 0},
        {"eleven.zel", "Invalid file length", 0},
        {"long.zel", "Invalid file format", 0},  // imageCount 1: the largest index 0
    };
    for (const auto& c : cases) {
        // A stale value, so that a 0 afterwards proves the check reset it even on its early
        // failures.
        s.dlg.m_nMax = 77;
        EXPECT_FALSE(Check(c.name)) << c.name;
        EXPECT_EQ(s.Text(IDC_ZELINFO), c.info) << c.name;
        EXPECT_EQ(s.dlg.m_nMax, c.max) << c.name;
        EXPECT_EQ(s.wnd.UpDown(IDC_SPINTO).upper, 0) << c.name;
    }
}

TEST_F(BankCheck, InconsistentHeaderStillMovesTheLargestIndex) {
    Bytes bank = MakeBank(1, 1, {{1}, {2}, {3}, {4}, {5}, {6}});
    // The low byte of fileSize was 66 (12 header + 6 x 4 table + 6 x 5 records); imageCount stays
    // 6, hence the largest index 5.
    bank[0] = 1;  // fileSize wrong
    WriteFile("bad.zel", bank);
    EXPECT_FALSE(Check("bad.zel"));
    EXPECT_EQ(s.Text(IDC_ZELINFO), "Invalid file format");
    EXPECT_EQ(s.dlg.m_nMax, 5u);
}

// A bank of no images says so and has nothing to dump: its largest index is not the count
// less one, which would wrap to 4294967295.
TEST_F(BankCheck, EmptyBankSaysSoAndHasNothingToDump) {
    WriteFile("empty.zel", MakeBank(3, 5, {}));
    s.dlg.m_nFrom = 4000000000u;
    s.dlg.m_nTo = 4294967295u;
    EXPECT_FALSE(Check("empty.zel"));
    EXPECT_EQ(s.Text(IDC_ZELINFO), "0 images (3 x 5)");
    EXPECT_EQ(s.dlg.m_nMax, 0u);
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINTO).upper, 0);
    EXPECT_EQ(s.Text(IDC_RANGE), "No images to dump");
    EXPECT_EQ(s.Text(IDC_TO), "0");
}

// The largest index of a bank of 4294967295 images is shown unsigned, the up-down control
// keeping 16 bits.
TEST_F(BankCheck, LargestIndexIsShownUnsigned) {
    // A bare 12-byte header whose fileSize matches: the check does not look for the table, so it
    // passes.
    WriteFile("many.zel", {12, 0, 0, 0, 1, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    s.dlg.m_nFrom = 4000000000u;
    s.dlg.m_nTo = 4294967294u;
    EXPECT_TRUE(Check("many.zel"));
    EXPECT_EQ(s.dlg.m_nMax, 4294967294u);
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINTO).upper, 0xFFFE) << "the up-down control keeps the low 16 bits";
    EXPECT_EQ(s.Text(IDC_RANGE), "4000000000.raw ... 4294967294.raw");
    EXPECT_EQ(s.Text(IDC_TO), "4294967294");
}

TEST_F(BankCheck, InvalidBaseNameFailsTheCheckButStillClamps) {
    WriteFile("b.zel", MakeBank(1, 1, {{1}, {2}}));
    s.dlg.m_strRawName = "a-1";
    // Above the largest index 1, so From drops to 1 though the name is refused.
    s.dlg.m_nFrom = 9;
    EXPECT_FALSE(Check("b.zel"));
    EXPECT_EQ(s.Text(IDC_ZELINFO), "2 images (1 x 1)");
    EXPECT_EQ(s.Text(IDC_RANGE), "Invalid file name");
    EXPECT_EQ(s.Text(IDC_FROM), "1");
}

}  // namespace
}  // namespace zelsplit
