/*
 * Stands in for a window: it answers each call of the core at once without showing anything, and
 * adds up those a test may want to check in public counters that start at 0.
 */
#pragma once
// A window for the core's tests and benchmarks that shows nothing: every dialog cancelled,
// every question given its cancel, and what the core told it counted.
#include "zelview/core/Host.h"

namespace zelview {

struct CCountingHost : IViewerHost {
    int edited = 0, views = 0, pasted = 0, copied = 0;
    void NewBankDialog() override {}
    void OpenDialog(bool) override {}
    void OpenRawDialog() override {}
    // False tells the core that nothing was saved, as when a user cancels the dialog.
    bool SaveDialog(bool) override { return false; }
    void InsertImagesDialog() override {}
    void ExportSelectedDialog() override {}
    void ExportAllDialog() override {}
    void ExportAnimationDialog() override {}
    void RepairDialog() override {}
    void PropertiesDialog() override {}
    void PreferencesDialog() override {}
    void LoadPaletteDialog() override {}
    void ExportPaletteDialog() override {}
    void MoveBankToPaletteDialog() override {}
    void ColourCyclingDialog() override {}
    void ReplaceIndexDialog() override {}
    void ResizeCanvasDialog() override {}
    int colourDialogs = 0, hexDialogs = 0, reservedDialogs = 0, paletteSaves = 0, jobs = 0;
    void ColourDialog(std::size_t) override { ++colourDialogs; }
    void HexColourDialog(std::size_t) override { ++hexDialogs; }
    void ReservedIndicesDialog() override { ++reservedDialogs; }
    // The comma counts the call first and then gives false, the answer of a cancelled dialog.
    bool SavePaletteDialog(bool) override { return ++paletteSaves, false; }
    // Jobs run here, at once, to their end.
    bool RunJob(CJob::Words, CJob::Work work) override {
        // The work runs on the caller's thread with a default control, so its results are there
        // when RunJob returns.
        ++jobs;
        work(tool::WorkControl{});
        return true;
    }
    void ShowHelp(const std::string&) override {}
    void ShowAbout(const std::string&) override {}
    void CopyToClipboard() override { ++copied; }
    void PasteFromClipboard(bool) override { ++pasted; }
    void OpenInPaintProgram() override {}
    void DocumentClosed() override {}
    void CloseWindow() override {}
    // The answer is the question's own cancel choice, so whatever waits on a yes does not go
    // ahead.
    std::size_t Ask(const Question& q) override { return q.cancel; }
    void Edited() override { ++edited; }
    void SelectionChanged() override {}
    void ViewChanged() override { ++views; }
    void PaletteChanged() override {}
    void PlaybackChanged() override {}
};

}  // namespace zelview
