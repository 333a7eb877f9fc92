/*
 * Drives the dialog through a headless window by typing, tabbing, clicking and dropping files, and
 * checks the texts, boxes, focus and raw files that follow. Its sessions run in a temporary
 * folder, mostly on a bank of ten images whose second pixel tells the image number, so that a raw
 * file's bytes prove which image it came from. The order of input matters: a typed bound reaches
 * m_nFrom or m_nTo when its edit loses the focus, not with the keystroke.
 */
#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit {
namespace {

using namespace testing_support;
using platform::BoxIcon;

// The folder is declared before the session, so it is made first and removed last: the dialog's
// relative file names have their folder for as long as the dialog lives.
struct SplitSession : ::testing::Test {
    TempDir dir;
    Session<CSplitDlg> s;
    // A bank of 10 images of 2 x 1; image j is {0, j + 1}.
    void MakeTenImageBank() {
        std::vector<Bytes> images;
        for (std::uint8_t j = 0; j < 10; ++j) images.push_back({0, static_cast<std::uint8_t>(j + 1)});
        WriteFile("ten.zel", MakeBank(2, 1, images));
    }
    void OpenTenImageBank() {
        MakeTenImageBank();
        s.wnd.Type(IDC_ZELNAME, "ten.zel");
        // Leaving the edit is what makes the dialog take the name and read the bank.
        s.wnd.Tab();
    }
};

TEST_F(SplitSession, StartTexts) {
    EXPECT_EQ(s.Text(IDC_ZELINFO), "File name is empty");
    // The base name is empty, so a file name is the bare number, and both bounds are 0.
    EXPECT_EQ(s.Text(IDC_RANGE), "0.raw ... 0.raw");
    EXPECT_EQ(s.Text(IDC_FROM), "0");
    EXPECT_EQ(s.Text(IDC_TO), "0");
    EXPECT_EQ(s.Text(IDC_SPINFROM), "0") << "the up-down control's own text holds the last push";
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINTO).upper, 0);
    EXPECT_EQ(s.wnd.GetFocus(), platform::IDOK) << "the first tab stop is Do";
    EXPECT_EQ(s.wnd.LimitText(IDC_RAWNAME), 4u);
    EXPECT_EQ(s.wnd.SystemMenu(), (std::vector<std::string>{"", "&About zelsplit...\t#16"}));
    ASSERT_EQ(s.wnd.Icon().images.size(), 2u);
    EXPECT_EQ(s.wnd.Icon().images[0].size, 32);
    EXPECT_EQ(s.wnd.Icon().images[1].size, 16);
    EXPECT_TRUE(s.wnd.Boxes().empty());
    // With no file name the check fails, so Enter ends in the refusal and no dump result follows.
    s.wnd.PressEnter();
    EXPECT_EQ(BoxTexts(s.wnd), std::vector<std::string>{"Invalid data"});
    EXPECT_EQ(s.wnd.Boxes()[0].spec.icon, BoxIcon::None);
    EXPECT_EQ(s.wnd.Boxes()[0].spec.caption, "zelsplit");
}

// Ten images make 9 the largest index. The 25 is lowered to that limit, not put back to the value
// before it, and the focus returns to the edit.
TEST_F(SplitSession, BoundAboveTheBankIsRefusedAndLowered) {
    OpenTenImageBank();
    EXPECT_EQ(s.Text(IDC_ZELINFO), "10 images (2 x 1)");
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINFROM).upper, 9);
    EXPECT_EQ(s.wnd.UpDown(IDC_SPINTO).upper, 9);
    TypeAndLeave(s.wnd, IDC_TO, "25");
    ASSERT_EQ(BoxTexts(s.wnd), std::vector<std::string>{"Please enter an integer between 0 and 9."});
    EXPECT_EQ(s.wnd.Boxes()[0].spec.icon, BoxIcon::Exclamation);
    EXPECT_EQ(s.Text(IDC_TO), "9");
    EXPECT_EQ(s.dlg.m_nTo, 9u);
    EXPECT_EQ(s.Text(IDC_RANGE), "0.raw ... 9.raw");
    EXPECT_EQ(s.wnd.GetFocus(), IDC_TO);
}

// An empty edit holds no number that could be lowered to a limit, so the last taken value, 3, is
// put back instead.
TEST_F(SplitSession, ClearedFromIsRefusedOnceAndTheOldValueComesBack) {
    OpenTenImageBank();
    TypeAndLeave(s.wnd, IDC_FROM, "3");
    TypeAndLeave(s.wnd, IDC_FROM, "");
    EXPECT_EQ(BoxTexts(s.wnd), std::vector<std::string>{"Please enter a positive integer."});
    EXPECT_EQ(s.wnd.GetFocus(), IDC_FROM);
    EXPECT_EQ(s.Text(IDC_FROM), "3");
    EXPECT_EQ(s.wnd.Selection(IDC_FROM), (std::pair<std::size_t, std::size_t>{0, 1})) << "its text is selected";
    EXPECT_EQ(s.dlg.m_nFrom, 3u);
    // Leaving it again with the restored value shows nothing more.
    s.wnd.Tab();
    EXPECT_EQ(s.wnd.Boxes().size(), 1u);
}

// Enter leaves the focus in From, so the typed 5 is not taken and the range stays 0 to 2, three
// files. Had it been taken, 5 to 2 would have been put in order and given four files, 2.raw to
// 5.raw.
TEST_F(SplitSession, EnterRunsDoWithTheLastTakenValues) {
    OpenTenImageBank();
    TypeAndLeave(s.wnd, IDC_TO, "2");
    s.wnd.Focus(IDC_FROM);
    s.wnd.SelectAll(IDC_FROM);
    s.wnd.Type(IDC_FROM, "5");
    s.wnd.PressEnter();
    EXPECT_EQ(BoxTexts(s.wnd), std::vector<std::string>{"3 raw files from 3 dumped."});
    EXPECT_TRUE(Exists("0.raw") && Exists("2.raw"));
    EXPECT_FALSE(Exists("5.raw"));
    EXPECT_EQ(s.Text(IDC_FROM), "0") << "the check's push wrote the last taken value over the typed one";
    // The result box took the focus: From's kill-focus ran while the box was shown.
    const auto& trace = s.dlg.Trace();
    ASSERT_GE(trace.size(), 2u);
    // The command stands before the kill-focus in the trace: the dump had its bounds before the
    // edit was left.
    EXPECT_EQ(trace[trace.size() - 2], "command 1");
    EXPECT_EQ(trace.back(), "killfocus 1004");
}

// Unlike Enter, a click moves the focus to the button first. From's kill-focus takes the 5 before
// the command runs, and 5 to 9 makes five files.
TEST_F(SplitSession, DoWithTheMouseCommitsTheFieldFirst) {
    OpenTenImageBank();
    TypeAndLeave(s.wnd, IDC_TO, "9");
    s.wnd.Focus(IDC_FROM);
    s.wnd.SelectAll(IDC_FROM);
    s.wnd.Type(IDC_FROM, "5");
    s.wnd.Click(platform::IDOK);
    EXPECT_EQ(BoxTexts(s.wnd), std::vector<std::string>{"5 raw files from 5 dumped."});
    EXPECT_EQ(ReadFile("5.raw"), (Bytes{0, 6}));
    EXPECT_EQ(ReadFile("9.raw"), (Bytes{0, 10}));
    EXPECT_FALSE(Exists("4.raw"));
    // Another Do repeats the operation with the check run again.
    s.wnd.PressEnter();
    // The five files exist by now, so this also shows that they are written over and counted
    // again.
    EXPECT_EQ(BoxTexts(s.wnd).back(), "5 raw files from 5 dumped.");
}

// The step's notice comes before the edit's text changes, so the commit it causes still reads 3,
// and the edit then shows 4. The member stays one step behind until the edit is left.
TEST_F(SplitSession, StepCommitsTheBoundAsItWasBeforeTheStep) {
    OpenTenImageBank();
    TypeAndLeave(s.wnd, IDC_FROM, "3");
    s.wnd.Step(IDC_SPINFROM, +1);
    EXPECT_EQ(s.dlg.m_nFrom, 3u);
    EXPECT_EQ(s.Text(IDC_FROM), "4");
    EXPECT_EQ(s.Text(IDC_SPINFROM), "3");
    // The 4 is committed when the edit next loses the focus.
    s.wnd.Focus(IDC_FROM);
    s.wnd.Tab();
    EXPECT_EQ(s.dlg.m_nFrom, 4u);
    // An arrow key in the buddy steps too, and the step stays inside the range.
    TypeAndLeave(s.wnd, IDC_TO, "9");
    s.wnd.ArrowKey(IDC_TO, +1);
    // To already stands at the bank's largest index, so the step up changes no text, though its
    // notice is still traced.
    EXPECT_EQ(s.Text(IDC_TO), "9");
    EXPECT_EQ(s.dlg.Trace().back(), "deltapos 1007 up");
}

TEST_F(SplitSession, BrowseFillsTheFullPathAndChecks) {
    MakeTenImageBank();
    std::filesystem::create_directory("sub");
    // The bank is moved out of the current folder so that the change of folder made by Browse can
    // be seen.
    std::filesystem::rename("ten.zel", "sub/ten.zel");
    const std::string path = (dir.Path() / "sub" / "ten.zel").string();
    s.wnd.AnswerFileDialog(path);
    s.wnd.Click(IDC_BROWSE);
    EXPECT_EQ(s.Text(IDC_ZELNAME), path);
    EXPECT_EQ(s.Text(IDC_ZELINFO), "10 images (2 x 1)");
    ASSERT_EQ(s.wnd.FileDialogs().size(), 1u);
    EXPECT_EQ(s.wnd.FileDialogs()[0].defaultExtension, "zel");
    EXPECT_EQ(s.wnd.FileDialogs()[0].filter, "ZEL Files (*.zel)|*.zel|All Files (*.*)|*.*||");
    EXPECT_EQ(std::filesystem::current_path(), dir.Path() / "sub") << "the series lies beside the bank";
    // A cancelled Browse changes nothing.
    s.wnd.Click(IDC_BROWSE);
    EXPECT_EQ(s.Text(IDC_ZELNAME), path);
}

// Typing stops at four characters, but a paste can put in more, so the name is checked again on
// leaving the edit. A name with a space is reported on the range line and refused at Do; one of
// five characters brings a box at once and keeps the focus.
TEST_F(SplitSession, BaseNameRules) {
    OpenTenImageBank();
    s.wnd.Focus(IDC_RAWNAME);
    s.wnd.Type(IDC_RAWNAME, "abcde");
    EXPECT_EQ(s.Text(IDC_RAWNAME), "abcd") << "the fifth keystroke is refused";
    s.wnd.Paste(IDC_RAWNAME, "a b");
    s.wnd.Tab();
    EXPECT_EQ(s.Text(IDC_RANGE), "Invalid file name");
    s.wnd.PressEnter();
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Invalid data");
    s.wnd.Paste(IDC_RAWNAME, "abcde");
    s.wnd.Tab();
    EXPECT_EQ(BoxTexts(s.wnd).back(), "Please enter no more than 4 characters.");
    EXPECT_EQ(s.wnd.GetFocus(), IDC_RAWNAME);
}

TEST_F(SplitSession, AboutHelpAndExit) {
    s.wnd.SysCommand(platform::kSysCommandAbout);
    ASSERT_EQ(s.wnd.Dialogs().size(), 1u);
    EXPECT_EQ(s.wnd.Dialogs()[0].templateId, 100);
    EXPECT_EQ(s.wnd.Dialogs()[0].caption, "About zelsplit");
    EXPECT_EQ(s.wnd.Dialogs()[0].texts, (std::vector<std::string>{"", "zelsplit Version 1.0", "OK"}));
    EXPECT_FALSE(s.wnd.Ended());
    s.wnd.PressF1();
    ASSERT_EQ(s.wnd.Boxes().size(), 1u);
    EXPECT_EQ(s.wnd.Boxes()[0].spec.icon, BoxIcon::Information);
    // Only a file name from the help's example is looked for, so the wording around it may change.
    EXPECT_NE(s.wnd.Boxes()[0].spec.text.find("ab0.raw"), std::string::npos);
    s.wnd.PressEscape();
    EXPECT_TRUE(s.wnd.Ended());
    EXPECT_EQ(s.wnd.Result(), platform::IDCANCEL);
}

TEST_F(SplitSession, CloseFromTheSystemMenuEndsTheDialog) {
    s.wnd.SysCommand(platform::kSysCommandClose);
    EXPECT_TRUE(s.wnd.Ended());
}

}  // namespace
}  // namespace zelsplit

namespace zelsplit {
namespace {

using namespace testing_support;

// zelsplit FILE, or a file dropped onto the dialog: the file is opened as a confirmed Browse
// opens one, with its full path, in its folder; the range line is then the bank's.
TEST(SplitStartFile, AFileGivenAtStartOrDroppedIsOpenedAsBrowseOpensIt) {
    TempDir dir;
    std::filesystem::create_directory("art");
    WriteFile("art/ten.zel", MakeBank(2, 1, std::vector<Bytes>(10, Bytes{0, 1})));
    // Taken while the temporary folder is current: opening the bank makes art the current folder,
    // and the relative name would then lead elsewhere.
    const std::string full = (std::filesystem::current_path() / "art" / "ten.zel").string();
    {
        CSplitDlg dlg;
        // The name is set before the window is made, since the window's start is when the dialog
        // opens it.
        dlg.SetStartFile("art/ten.zel");
        platform::CHeadlessWindow wnd(dlg.Resources().mainDialog, dlg);
        EXPECT_EQ(wnd.GetText(IDC_ZELNAME), full);
        EXPECT_EQ(wnd.GetText(IDC_ZELINFO), "10 images (2 x 1)");
        EXPECT_EQ(wnd.UpDown(IDC_SPINTO).upper, 9);
        EXPECT_EQ(std::filesystem::current_path().filename(), "art") << "the series lies beside the bank";
        EXPECT_TRUE(BoxTexts(wnd).empty());
    }
    // The first half left art as the current folder, so the second goes back to start outside the
    // bank's folder.
    std::filesystem::current_path(dir.Path());
    Session<CSplitDlg> s;
    EXPECT_EQ(s.Text(IDC_ZELINFO), "File name is empty") << "without a file the dialog starts as always";
    s.wnd.DropFile(full);
    EXPECT_EQ(s.Text(IDC_ZELNAME), full);
    EXPECT_EQ(s.Text(IDC_ZELINFO), "10 images (2 x 1)");
}

}  // namespace
}  // namespace zelsplit
