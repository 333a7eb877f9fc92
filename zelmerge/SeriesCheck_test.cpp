/*
 * Checks the result and status line of CheckRawSeries for good, missing, wrongly sized and
 * reversed series. Most tests set the members directly and call the check, which clamps the range
 * and pushes the values back to the controls; the last one goes through the Do button to show that
 * a failed check stops the pack.
 */
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelmerge/MergeDlg.h"

namespace zelmerge {
namespace {

using namespace testing_support;

struct SeriesCheck : ::testing::Test {
    TempDir dir;
    Session<CMergeDlg> s;
    // Sets all six inputs, so no value is carried over from an earlier case.
    void Set(const std::string& base, std::uint32_t from, std::uint32_t to, std::uint32_t w, std::uint32_t h,
             const std::string& zel) {
        s.dlg.m_strRawName = base;
        s.dlg.m_nFrom = from;
        s.dlg.m_nTo = to;
        s.dlg.m_nWidth = w;
        s.dlg.m_nHeight = h;
        s.dlg.m_strZelName = zel;
    }
};

TEST_F(SeriesCheck, StartedWithoutRawFilesLooksFor0Raw) {
    EXPECT_EQ(s.Text(IDC_RANGE), "0.raw file not found");
}

TEST_F(SeriesCheck, StatusLines) {
    // Three files of 8 bytes, matching 4 x 2. With To at 3 the walk passes a0 to a2 and stops at
    // a3.
    for (int i = 0; i < 3; ++i) WriteFile("a" + std::to_string(i) + ".raw", Bytes(8, 1));
    struct Case { std::string base; std::uint32_t from, to, w, h; std::string zel; bool ok; std::string line; };
    const Case cases[] = {
        {"a", 0, 2, 4, 2, "out.zel", true, "a0.raw ... a2.raw"},
        {"a", 0, 2, 4, 2, "", false, "Zel file name empty"},
        {"a", 0, 2, 3, 2, "out.zel", false, "a0.raw file invalid"},
        {"a", 0, 3, 4, 2, "out.zel", false, "a3.raw file not found"},
        {"a b", 0, 2, 4, 2, "out.zel", false, "Invalid file name"},
        {"a", 2, 0, 4, 2, "out.zel", true, "a2.raw ... a0.raw"},
        {"a", 99999, 0, 4, 2, "out.zel", false, "a3.raw file not found"},  // From clamped to 9999
        {"a", 0, 0, 65536, 1, "out.zel", false, "Width and height must be at most 65535"},
        {"a", 0, 0, 1, 70000, "out.zel", false, "Width and height must be at most 65535"},
    };
    for (const auto& c : cases) {
        Set(c.base, c.from, c.to, c.w, c.h, c.zel);
        EXPECT_EQ(s.dlg.CheckRawSeries(), c.ok) << c.line;
        EXPECT_EQ(s.Text(IDC_RANGE), c.line);
        // Holds for the failing cases too, since the check clamps first and pushes last whatever
        // it finds. In the case of 99999 the edit shows 9999.
        EXPECT_EQ(s.Text(IDC_FROM), std::to_string(std::min(c.from, kMaxIndex))) << "clamped and pushed";
    }
}

TEST_F(SeriesCheck, ReversedRangeLooksAtEveryFile) {
    // From 5, To 3 with none of the files there: the walk covers 3 ... 5 all the same.
    Set("a", 5, 3, 1, 1, "out.zel");
    // The walk ends at the first bad file, so only a3 is named although all three are missing.
    EXPECT_FALSE(s.dlg.CheckRawSeries());
    EXPECT_EQ(s.Text(IDC_RANGE), "a3.raw file not found");
    WriteFile("a3.raw", {1});
    // Two bytes where 1 x 1 needs one: a3 now passes and a4 is the first to fail.
    WriteFile("a4.raw", {1, 2});
    EXPECT_FALSE(s.dlg.CheckRawSeries());
    EXPECT_EQ(s.Text(IDC_RANGE), "a4.raw file invalid");
    WriteFile("a4.raw", {1});
    WriteFile("a5.raw", {1});
    EXPECT_TRUE(s.dlg.CheckRawSeries());
    // The walk ascends, but the status line keeps the order of From and To.
    EXPECT_EQ(s.Text(IDC_RANGE), "a5.raw ... a3.raw");
}

TEST_F(SeriesCheck, WidthAboveTheBankLimitIsRefusedAtDo) {
    WriteFile("0.raw", {});
    Set("", 0, 0, 65536, 0, "out.zel");  // 65536 x 0 = 0 bytes: the file size alone would pass
    // Enter presses Do, the default button; the box comes from the failed check and no bank is
    // created.
    s.wnd.PressEnter();
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Invalid data");
    EXPECT_FALSE(Exists("out.zel"));
}

}  // namespace
}  // namespace zelmerge
