// The questions with named answers, and what the file dialogs offer and where they start:
// the same for both windows.
#include "zelview/core/FileDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "io/Utf8Path.h"
#include "picture/PaletteFormats.h"
#include "testing/TestSupport.h"
#include "zelview/core/Questions.h"
#include "zelview/core/Settings.h"

namespace zelview {
namespace {

using namespace testing_support;

// Expected paths are built with the same CSettings::FullPath as the code under test, so they hold
// in whatever folder the test runs. No file is written: the names are worked out from the text
// alone.
TEST(FileDialogs, OfferNamesBesideTheFileAndStartInItsFolder) {
    TempDir dir;
    const std::string here = CSettings::FullPath(".");
    // The "x" only fills the file's place, so that parent_path() yields the full path of "sub".
    const std::filesystem::path folder = std::filesystem::path(CSettings::FullPath("sub/x"));
    EXPECT_EQ(OfferedName("sub/sprites.zel", "gif"), (folder.parent_path() / "sprites.gif").string());
    // Asked for the extension it already has, the name comes back as it was, only made full.
    EXPECT_EQ(OfferedName("sprites.zel", "zel"), CSettings::FullPath("sprites.zel"));
    EXPECT_EQ(OfferedName("", "gif"), CSettings::FullPath("untitled.gif")) << "a new bank";
    EXPECT_EQ(OfferedName("a.b.zel", "gif"), CSettings::FullPath("a.b.gif"));
    EXPECT_EQ(StartFolder("sub/sprites.zel"), folder.parent_path().string());
    EXPECT_EQ(StartFolder(""), "");
    // A name without a folder still starts somewhere definite, since it is made full before its
    // folder is taken.
    EXPECT_TRUE(std::filesystem::path(StartFolder("game.pal")).is_absolute());
}

TEST(FileDialogs, KindsAndPngNamesAreTheSameForBothWindows) {
    // The last name has a dot in its folder too; only the final four characters count.
    for (const char* name : {"a.png", "A.PNG", "b.Png", "dir.x/c.pNg"}) EXPECT_TRUE(IsPngName(name)) << name;
    // "a.pngx" ends in "pngx", while "png", ".pn" and the empty name are under four characters and
    // never reach the comparison.
    for (const char* name : {"a.pngx", "png", ".pn", "a.gif", ""}) EXPECT_FALSE(IsPngName(name)) << name;
    const auto open = KindsOf(FileDialog::kOpen);
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open.front().patterns, (std::vector<std::string>{"*.zel", "*.pcx", "*.png"}));
    EXPECT_EQ(open.back().name, "All Files");
    // A pattern added to the palette kinds changes this count.
    EXPECT_EQ(KindsOf(FileDialog::kLoadPalette).front().patterns.size(), 7u);
    const auto palettes = PaletteExportKinds();
    // One kind a format, at the same index: a dialog's chosen place is read back as the format, so
    // the sizes must agree before the indexes below mean anything.
    ASSERT_EQ(palettes.size(), picture::WrittenPaletteFormats().size());
    EXPECT_EQ(palettes[0].name, "RIFF palette");
    EXPECT_EQ(palettes[0].patterns, (std::vector<std::string>{"*.pal"}));
    EXPECT_EQ(palettes[2].name, "GIMP palette");
    EXPECT_EQ(palettes[2].patterns, (std::vector<std::string>{"*.gpl"}));
    EXPECT_EQ(palettes[5].name, "Hex colour list") << "capitalised in both windows";
    EXPECT_EQ(ExtensionOf(FileDialog::kSaveBank), "zel");
    EXPECT_EQ(ExtensionOf(FileDialog::kExportAnimation), "gif");
    EXPECT_EQ(ExtensionOf(FileDialog::kOpen), "");
    EXPECT_EQ(ExtensionOf(FileDialog::kSavePng), "png");
    EXPECT_EQ(ExtensionOf(FileDialog::kSavePcx), "pcx");
    EXPECT_EQ(KindsOf(FileDialog::kSavePcx).front().patterns, std::vector<std::string>{"*.pcx"});
    // Only the last two parts are compared, as the full path in front of them depends on the
    // working folder.
    EXPECT_EQ(tool::PathFromUtf8(OfferedCopyName("art/hero.png")).filename(), tool::PathFromUtf8("hero-drawn.png"));
    EXPECT_EQ(tool::PathFromUtf8(OfferedCopyName("art/hero.png")).parent_path().filename(), tool::PathFromUtf8("art"));
}

// The answer constants are indexes into each question's answers, so reordering the buttons without
// the constants would give a click another meaning. The wording is compared whole because both
// windows show it as it stands.
TEST(Questions, AnswersAreNamedForWhatTheyDo) {
    const Question repair = RepairQuestion();
    ASSERT_EQ(repair.answers.size(), 3u);
    EXPECT_EQ(repair.answers[kLeaveOut], "&Leave Out");
    EXPECT_EQ(repair.answers[kKeepPlacesEmpty], "&Keep Places Empty");
    EXPECT_EQ(repair.cancel, kRepairCancel);
    const Question reload = ReloadQuestion("sprites.zel");
    EXPECT_EQ(reload.text, "sprites.zel was changed by another program. Reload it and drop your changes, or keep editing?");
    EXPECT_EQ(reload.answers, (std::vector<std::string>{"&Reload", "Keep &Mine"}));
    EXPECT_EQ(reload.byDefault, kKeepMine) << "the edits are never dropped by Enter alone";
    // The job's text already ends in an ellipsis, so the question follows after a space; the paint
    // program's error below gets a full stop first.
    const Question close = CloseDuringJobQuestion("Exporting 2 of 9 images\u2026");
    EXPECT_EQ(close.text, "Exporting 2 of 9 images\u2026 Cancel it and close the window?");
    EXPECT_EQ(close.cancel, kKeepWorking);
    const Question replace = ReplaceQuestion("a.zel");
    EXPECT_EQ(replace.answers, (std::vector<std::string>{"&Replace It", "Cancel"}));
    EXPECT_EQ(replace.byDefault, kKeepTheirs) << "the other version is never replaced by Enter alone";
    const Question paint = PaintProgramQuestion("gimp: cannot be started");
    EXPECT_EQ(paint.text, "gimp: cannot be started. Set the paint program in Preferences?");
    EXPECT_EQ(paint.answers, (std::vector<std::string>{"Open &Preferences", "Cancel"}));
    EXPECT_EQ(paint.cancel, kLeavePaintProgram);
    // A window closed, or a place that is no answer: the question's cancel.
    EXPECT_EQ(AnswerOf(repair, 1), kKeepPlacesEmpty);
    // Three answers take places 0 to 2, so 7 falls back to the cancel; 99 does the same for the
    // reload question and keeps the edits.
    EXPECT_EQ(AnswerOf(repair, 7), kRepairCancel);
    EXPECT_EQ(AnswerOf(reload, 99), kKeepMine);
}

}  // namespace
}  // namespace zelview
