// Every command of the table run by the core, against a window that only records what it was
// asked to do: the dialog each command opens, the steps and view changes the core makes
// itself, what is refused where a command cannot run, and the question before edits go.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/TestSupport.h"
#include "zelview/core/Host.h"
#include "zelview/core/Viewer.h"

namespace zelview {
namespace {

using namespace testing_support;

// A window that does nothing but note each call, answers questions with `answer` and saves
// with `saves`.
class CRecordingHost final : public IViewerHost {
public:
    // Names of the calls in the order they came. The fixture's Run empties this list before each
    // command, so a test sees only what that command did.
    std::vector<std::string> calls;
    // Question texts are kept apart from the calls, so a question never shows up in an expected
    // call list. Run does not empty this one; a test that counts questions clears it itself.
    std::vector<std::string> asked;
    // Given back for every question until a test changes it. As it starts, pending edits block any
    // command that would set them aside.
    std::size_t answer = kKeepEditing;
    // What both save dialogs return. False stands for a save that failed or was cancelled.
    bool saves = true;

    void NewBankDialog() override { calls.push_back("NewBankDialog"); }
    void OpenDialog(bool readOnly) override { calls.push_back(readOnly ? "OpenDialog read-only" : "OpenDialog"); }
    void OpenRawDialog() override { calls.push_back("OpenRawDialog"); }
    bool SaveDialog(bool as) override {
        calls.push_back(as ? "SaveDialog as" : "SaveDialog");
        return saves;
    }
    void InsertImagesDialog() override { calls.push_back("InsertImagesDialog"); }
    void ExportSelectedDialog() override { calls.push_back("ExportSelectedDialog"); }
    void ExportAllDialog() override { calls.push_back("ExportAllDialog"); }
    void ExportAnimationDialog() override { calls.push_back("ExportAnimationDialog"); }
    void RepairDialog() override { calls.push_back("RepairDialog"); }
    void PropertiesDialog() override { calls.push_back("PropertiesDialog"); }
    void PreferencesDialog() override { calls.push_back("PreferencesDialog"); }
    void LoadPaletteDialog() override { calls.push_back("LoadPaletteDialog"); }
    void ExportPaletteDialog() override { calls.push_back("ExportPaletteDialog"); }
    void MoveBankToPaletteDialog() override { calls.push_back("MoveBankToPaletteDialog"); }
    void ColourCyclingDialog() override { calls.push_back("ColourCyclingDialog"); }
    void ReplaceIndexDialog() override { calls.push_back("ReplaceIndexDialog"); }
    void ResizeCanvasDialog() override { calls.push_back("ResizeCanvasDialog"); }
    void ColourDialog(std::size_t entry) override { calls.push_back("ColourDialog " + std::to_string(entry)); }
    void HexColourDialog(std::size_t entry) override { calls.push_back("HexColourDialog " + std::to_string(entry)); }
    void ReservedIndicesDialog() override { calls.push_back("ReservedIndicesDialog"); }
    bool SavePaletteDialog(bool as) override {
        calls.push_back(as ? "SavePaletteDialog as" : "SavePaletteDialog");
        return saves;
    }
    // The work is done to its end before this returns, so a command that passes a runner can use
    // its result at once. The words are ignored and the job always counts as finished.
    bool RunJob(CJob::Words, CJob::Work work) override {
        calls.push_back("RunJob");
        work(tool::WorkControl{});
        return true;
    }
    // Only the start of the text is kept: 15 characters are exactly "Keys and mouse:", and 7 in
    // ShowAbout are "zelview". The rest of either text can change without touching the tests.
    void ShowHelp(const std::string& text) override { calls.push_back("ShowHelp " + text.substr(0, 15)); }
    void ShowAbout(const std::string& text) override { calls.push_back("ShowAbout " + text.substr(0, 7)); }
    void CopyToClipboard() override { calls.push_back("CopyToClipboard"); }
    void PasteFromClipboard(bool over) override { calls.push_back(over ? "PasteFromClipboard over" : "PasteFromClipboard"); }
    void OpenInPaintProgram() override { calls.push_back("OpenInPaintProgram"); }
    void DocumentClosed() override { calls.push_back("DocumentClosed"); }
    void CloseWindow() override { calls.push_back("CloseWindow"); }
    std::size_t Ask(const Question& question) override {
        asked.push_back(question.text);
        return answer;
    }
    void Edited() override { calls.push_back("Edited"); }
    void SelectionChanged() override { calls.push_back("SelectionChanged"); }
    void ViewChanged() override { calls.push_back("ViewChanged"); }
    void PaletteChanged() override { calls.push_back("PaletteChanged"); }
    void PlaybackChanged() override { calls.push_back("PlaybackChanged"); }
};

// Each test gets a fresh fixture with the four-image bank on show. The viewer holds a pointer to
// the settings, so they are declared before it and outlive it when the members are destroyed in
// reverse order.
class Execute : public ::testing::Test {
protected:
    void SetUp() override {
        // Four images of 2 x 2, one byte a pixel. The image counts the tests expect, such as 3
        // after a Delete, start from this 4.
        WriteFile("a.zel", MakeBank(2, 2, std::vector<Bytes>(4, Bytes{0, 1, 1, 0})));
        std::string error;
        // A fatal failure here skips the test's body, so no test goes on without a document.
        ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error))) << error;
        viewer.UseSettings(&settings);
        // At this size the fit zoom has to differ from 1, because a later step goes from Actual
        // Size to Zoom to Fit and expects a change.
        viewer.View().SetViewport(300, 200);
    }
    // Goes through Execute, so the check that a command can run and the calls to the window are
    // both covered. The tests call viewer.Run directly where they only want an edit made, with no
    // window told.
    std::vector<std::string> Run(CommandId id) {
        host.calls.clear();
        viewer.Execute(id, host);
        return host.calls;
    }
    TempDir dir;
    CMemorySettings store;
    CSettings settings{store};
    CViewer viewer;
    CRecordingHost host;
};

using Calls = std::vector<std::string>;

// A fresh viewer with nothing edited is enough here: no question is asked, and Save opens one
// dialog only because the palette is unchanged too.
TEST_F(Execute, EachCommandThatNeedsADialogOpensItsOwn) {
    using C = CommandId;
    // The lists are compared whole, so a stray Edited or ViewChanged beside the dialog fails as
    // well. The 0 after the two colour dialogs is the first chosen palette entry of a new viewer.
    const std::map<CommandId, Calls> dialogs = {
        {C::kNewBank, {"NewBankDialog"}},
        {C::kOpen, {"OpenDialog"}},
        {C::kOpenReadOnly, {"OpenDialog read-only"}},
        {C::kOpenRaw, {"OpenRawDialog"}},
        {C::kSave, {"SaveDialog"}},
        {C::kSaveAs, {"SaveDialog as"}},
        {C::kInsertImages, {"InsertImagesDialog"}},
        {C::kExportSelected, {"ExportSelectedDialog"}},
        {C::kExportAll, {"ExportAllDialog"}},
        {C::kExportAnimation, {"ExportAnimationDialog"}},
        {C::kRepair, {"RepairDialog"}},
        {C::kProperties, {"PropertiesDialog"}},
        {C::kPreferences, {"PreferencesDialog"}},
        {C::kLoadPalette, {"LoadPaletteDialog"}},
        {C::kExportPalette, {"ExportPaletteDialog"}},
        {C::kMoveBankToPalette, {"MoveBankToPaletteDialog"}},
        {C::kColourCycling, {"ColourCyclingDialog"}},
        {C::kReplaceIndex, {"ReplaceIndexDialog"}},
        {C::kResizeCanvas, {"ResizeCanvasDialog"}},
        {C::kSavePalette, {"SavePaletteDialog"}},
        {C::kSavePaletteAs, {"SavePaletteDialog as"}},
        {C::kChangeColour, {"ColourDialog 0"}},
        {C::kHexColour, {"HexColourDialog 0"}},
        {C::kReservedIndices, {"ReservedIndicesDialog"}},
        {C::kHelp, {"ShowHelp Keys and mouse:"}},
        {C::kAbout, {"ShowAbout zelview"}},
        {C::kCopy, {"CopyToClipboard"}},
        {C::kPaste, {"PasteFromClipboard"}},
        {C::kPasteOver, {"PasteFromClipboard over"}},
        {C::kEditInPaintProgram, {"OpenInPaintProgram"}},
        {C::kClose, {"DocumentClosed"}},
        {C::kQuit, {"CloseWindow"}},
    };
    // The map runs its commands in order of their id, not as written above. That is harmless
    // because the host only records: after DocumentClosed or CloseWindow the document is still on
    // show for the commands that follow.
    for (const auto& [id, calls] : dialogs) EXPECT_EQ(Run(id), calls) << PlainText(CommandOf(id).text);
    // Every command of the table is the core's: a dialog's here, or a step or view change of
    // its own, tested below; none is left to a window's switch.
    using C = CommandId;
    // Cut belongs here although it also reaches the clipboard, since the core takes the images out
    // itself.
    const std::set<CommandId> own = {C::kUndo,      C::kRedo,      C::kCut,        C::kDelete,         C::kDuplicate,
                                     C::kMoveEarlier, C::kMoveLater, C::kSelectAll, C::kZoomIn,          C::kZoomOut,
                                     C::kActualSize, C::kZoomToFit, C::kPixelGrid,  C::kIndexZeroAsColour, C::kPlay,
                                     C::kPlayBackAndForth, C::kOnionSkin, C::kPalettePanel, C::kGrayscale, C::kCycleColours,
                                     C::kToolPencil, C::kToolEraser, C::kToolEyedropper, C::kToolFill, C::kToolLine,
                                     C::kToolRectangle, C::kToolEllipse, C::kToolShade, C::kToolSelect, C::kSwapColours, C::kBrushLarger, C::kBrushSmaller, C::kRoundBrush, C::kFlipHorizontal,
                                     C::kFlipVertical, C::kRotate180, C::kRotateRight, C::kRotateLeft, C::kShiftLeft,
                                     C::kShiftRight, C::kShiftUp, C::kShiftDown, C::kClearImage,
                                     C::kSwapEntries, C::kRampOklab, C::kRampSrgb, C::kSortLightness, C::kSortHue, C::kSortUse,
                                     C::kDimUnused};
    // Each count is 0 or 1, so a sum of 1 means the command is in exactly one list. A command
    // added to the table and to neither list gives 0, and one put in both gives 2; either fails by
    // name.
    for (const Command& c : Commands()) EXPECT_TRUE(dialogs.count(c.id) + own.count(c.id) == 1) << PlainText(c.text);
}

// One viewer is carried through the whole test, so the order of the steps matters: each count and
// zoom builds on the one before.
TEST_F(Execute, TheStepsAndTheViewAreTheCoresOwn) {
    viewer.Selection().SetCurrent(1);
    EXPECT_EQ(Run(CommandId::kDelete), Calls{"Edited"});
    EXPECT_EQ(viewer.Document()->Count(), 3u);
    EXPECT_EQ(Run(CommandId::kUndo), Calls{"Edited"});
    EXPECT_EQ(viewer.Document()->Count(), 4u);
    // The copy has to come first, while the images to be copied are still in the bank.
    EXPECT_EQ(Run(CommandId::kCut), (Calls{"CopyToClipboard", "Edited"}));
    EXPECT_EQ(viewer.Document()->Count(), 3u);
    // Back to the front, so that Move Later has somewhere to go.
    viewer.Selection().SetCurrent(0);
    EXPECT_EQ(Run(CommandId::kDuplicate), Calls{"Edited"});
    EXPECT_EQ(viewer.Document()->Count(), 4u);
    EXPECT_EQ(Run(CommandId::kMoveLater), Calls{"Edited"});
    EXPECT_EQ(Run(CommandId::kMoveEarlier), Calls{"Edited"});
    // Delete makes 1 step, Undo goes back to 0, then Cut, Duplicate, Move Later and Move Earlier
    // bring it to 4.
    EXPECT_EQ(viewer.EditDoc()->Model().StepsDone(), 4u) << "the Delete undone was replaced by the Cut";
    // Selecting is no step, so the window hears SelectionChanged and not Edited.
    EXPECT_EQ(Run(CommandId::kSelectAll), Calls{"SelectionChanged"});
    EXPECT_EQ(viewer.Selection().Selected().size(), 4u);
    // The zoom: in, out, actual size, fit; nothing said where nothing changed.
    viewer.SetZoom(3);
    // From 3, Zoom In asks for 3 + 1 = 4 and Zoom Out for 4 - 1 = 3.
    EXPECT_EQ(Run(CommandId::kZoomIn), Calls{"ViewChanged"});
    EXPECT_EQ(viewer.View().Zoom(), 4);
    EXPECT_EQ(Run(CommandId::kZoomOut), Calls{"ViewChanged"});
    EXPECT_EQ(viewer.View().Zoom(), 3);
    EXPECT_EQ(Run(CommandId::kActualSize), Calls{"ViewChanged"});
    EXPECT_EQ(viewer.View().Zoom(), 1);
    // The zoom is 1 already, so SetZoom reports no change and the window is not told.
    EXPECT_EQ(Run(CommandId::kActualSize), Calls{});
    EXPECT_EQ(Run(CommandId::kZoomToFit), Calls{"ViewChanged"});
    EXPECT_EQ(viewer.View().Zoom(), viewer.View().FitZoom());
    EXPECT_EQ(settings.ZoomOf(viewer.Document()->Path()), viewer.View().Zoom()) << "kept for the file";
    // The view's options turn over and their check marks follow.
    for (const CommandId id : {CommandId::kPixelGrid, CommandId::kIndexZeroAsColour, CommandId::kPlayBackAndForth, CommandId::kOnionSkin,
                               CommandId::kPalettePanel}) {
        // Read before the command, so the check holds whether the option starts on or off.
        const bool was = viewer.Checked(id);
        EXPECT_EQ(Run(id), Calls{"ViewChanged"});
        EXPECT_NE(viewer.Checked(id), was) << PlainText(CommandOf(id).text);
    }
    // Play, and Play again pauses.
    EXPECT_EQ(Run(CommandId::kPlay), Calls{"PlaybackChanged"});
    EXPECT_TRUE(viewer.Playback().Playing());
    EXPECT_EQ(Run(CommandId::kPlay), Calls{"PlaybackChanged"});
    EXPECT_FALSE(viewer.Playback().Playing());
    EXPECT_TRUE(viewer.Playback().Active()) << "paused on its frame";
    // Grayscale: the ramp shown, and remembered for the next start.
    settings.SetPalette("/somewhere/game.pal");
    // The setting was given a path just before, so the check on it passes only if the command
    // itself replaced it.
    EXPECT_EQ(Run(CommandId::kGrayscale), Calls{"PaletteChanged"});
    EXPECT_TRUE(viewer.Checked(CommandId::kGrayscale));
    EXPECT_EQ(settings.Palette(), "");
    // Cycle Colours turns the ranges set on and off.
    viewer.SetCycling({{10, 20, 5}}, false);
    // The command hands back the ranges already set and turns over only whether they run, so two
    // runs end where they began.
    EXPECT_EQ(Run(CommandId::kCycleColours), Calls{"PaletteChanged"});
    EXPECT_TRUE(viewer.Cycling().On());
    EXPECT_EQ(Run(CommandId::kCycleColours), Calls{"PaletteChanged"});
    EXPECT_FALSE(viewer.Cycling().On());
}

// Execute asks CanRun before anything else, so a refused command must leave the call list empty,
// with no dialog and no question.
TEST_F(Execute, ACommandThatCannotRunNowDoesNothing) {
    // Nothing to undo, nothing to redo.
    EXPECT_EQ(Run(CommandId::kUndo), Calls{});
    EXPECT_EQ(Run(CommandId::kRedo), Calls{});
    // A bank shown read-only: no editing command reaches the window.
    std::string error;
    // The last argument opens the same file read-only, in place of the editable bank from SetUp.
    ASSERT_TRUE(viewer.Show(CDocument::Open("a.zel", error, true)));
    for (const Command& c : Commands()) {
        // Going by the table's own flag covers an editing command added later without a change
        // here.
        if (c.editing) {
            EXPECT_EQ(Run(c.id), Calls{}) << PlainText(c.text);
        }
    }
    // Nothing shown: what works on a document does nothing (and its menu item is off).
    ASSERT_TRUE(viewer.Show(nullptr));
    for (const CommandId id : {CommandId::kClose, CommandId::kZoomIn, CommandId::kZoomToFit, CommandId::kExportSelected,
                               CommandId::kExportAll, CommandId::kExportAnimation, CommandId::kProperties, CommandId::kPlay}) {
        // Both are checked because a menu goes by CanRun while a key could still reach Execute;
        // the two have to agree.
        EXPECT_FALSE(viewer.CanRun(id)) << PlainText(CommandOf(id).text);
        EXPECT_EQ(Run(id), Calls{}) << PlainText(CommandOf(id).text);
    }
    // What needs none still runs.
    EXPECT_EQ(Run(CommandId::kOpen), Calls{"OpenDialog"});
    // With no document there are no edits to ask about, so the dialog opens straight away.
    EXPECT_EQ(Run(CommandId::kNewBank), Calls{"NewBankDialog"});
}

// New Bank and Close share one gate, MaySetEditsAside, which is tried here with each answer and
// then called directly.
TEST_F(Execute, EditsPendingAreSavedSetAsideOrKeptAsTheUserAnswers) {
    // Made past the host, so the edit is pending before the first case. Without it no question
    // would be asked.
    ASSERT_TRUE(viewer.Run(CommandId::kDelete));
    // The host neither saves nor replaces the bank, so this one edit stays pending through all the
    // cases. The value of saves counts only where the answer is kSaveFirst; 99 matches no answer
    // and is taken as a refusal.
    const struct {
        std::size_t answer;
        bool saves;
        Calls calls;
    } cases[] = {
        {kSaveFirst, true, {"SaveDialog", "NewBankDialog"}},
        {kSaveFirst, false, {"SaveDialog"}},  // the save failed or was cancelled: the edits stay
        {kDontSave, true, {"NewBankDialog"}},
        {kKeepEditing, true, {}},
        {99, true, {}},  // the question closed
    };
    for (const auto& c : cases) {
        host.answer = c.answer;
        host.saves = c.saves;
        // Without this the second case would find two questions in the list instead of one.
        host.asked.clear();
        EXPECT_EQ(Run(CommandId::kNewBank), c.calls) << c.answer;
        EXPECT_EQ(host.asked, std::vector<std::string>{"Save the changes to a.zel?"});
    }
    // The answer for a dismissed question must be the one that keeps the edits.
    const Question q = SetAsideQuestion("a.zel");
    EXPECT_EQ(q.answers, (std::vector<std::string>{"&Save", "Do&n't Save", "Cancel"}));
    EXPECT_EQ(q.cancel, kKeepEditing);
    // Close asks the same; with nothing pending nothing is asked.
    host.answer = kDontSave;
    // Only recorded, so the bank is still there for the Undo that follows.
    EXPECT_EQ(Run(CommandId::kClose), Calls{"DocumentClosed"});
    // Undoing the one step leaves the model unmodified, and the gate then lets Close through
    // before it gets to the question.
    ASSERT_TRUE(viewer.Run(CommandId::kUndo));
    host.asked.clear();
    EXPECT_EQ(Run(CommandId::kClose), Calls{"DocumentClosed"});
    EXPECT_TRUE(host.asked.empty());
    // A new bank not saved anywhere is named as the windows name it.
    std::string error;
    ASSERT_TRUE(viewer.Show(CEditDocument::New(2, 2, error)));
    // A new bank is unmodified until something is put in it; four bytes make one 2 x 2 image.
    ASSERT_TRUE(viewer.Insert(0, {Bytes(4, 1)}));
    host.answer = kKeepEditing;
    EXPECT_FALSE(viewer.MaySetEditsAside(host));
    EXPECT_EQ(host.asked.back(), "Save the changes to Untitled?");
}

}  // namespace
}  // namespace zelview
