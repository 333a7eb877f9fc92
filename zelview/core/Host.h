#pragma once
// What a window does for the core: the dialogs of the commands that need one, what only a
// window can reach (the clipboard, the paint program, its own closing), its way of asking the
// core's questions and of running long work, and showing what the core changed. The core's
// commands (CViewer::Execute) and flows call these; a window implements them and runs every
// command through Execute, with no switch over commands of its own.
#include <cstddef>
#include <string>

#include "zelview/core/Job.h"
#include "zelview/core/Questions.h"

namespace zelview {

class IViewerHost {
public:
    virtual ~IViewerHost() = default;

    // --- the dialogs of the commands that need one ---
    virtual void NewBankDialog() = 0;
    virtual void OpenDialog(bool readOnly) = 0;
    virtual void OpenRawDialog() = 0;
    // Save (asking for a name only where the bank has none) or Save As; whether it was written.
    virtual bool SaveDialog(bool as) = 0;
    virtual void InsertImagesDialog() = 0;
    virtual void ExportSelectedDialog() = 0;
    virtual void ExportAllDialog() = 0;
    virtual void ExportAnimationDialog() = 0;
    virtual void RepairDialog() = 0;
    virtual void PropertiesDialog() = 0;
    virtual void PreferencesDialog() = 0;
    virtual void LoadPaletteDialog() = 0;
    virtual void ExportPaletteDialog() = 0;
    virtual void MoveBankToPaletteDialog() = 0;
    virtual void ColourCyclingDialog() = 0;
    // Image > Replace Index (every a becomes b, ReplaceIndexInSelected) and Resize Canvas
    // (the bank's new size and an anchor, ResizeCanvas).
    virtual void ReplaceIndexDialog() = 0;
    virtual void ResizeCanvasDialog() = 0;
    // --- the palette's entries (the viewer's PaletteEditing.cpp) ---
    // The system's colour dialog over `entry`: each colour it shows passed to the viewer's
    // PreviewEntryColour as it changes, then EndColourPreview with whether it was chosen.
    virtual void ColourDialog(std::size_t entry) = 0;
    // The colour of `entry` typed as #RRGGBB (ParseHexColour), set by SetEntryColour.
    virtual void HexColourDialog(std::size_t entry) = 0;
    // The palette's reserved indices as a list (240-255,7), set by SetReservedEntries.
    virtual void ReservedIndicesDialog() = 0;
    // Save Palette (asking for a name and format only where the palette has no file it can be
    // written back to) or Save Palette As, through SavePaletteTo; whether it was written.
    virtual bool SavePaletteDialog(bool as) = 0;
    // Long work on the job's thread while the window answers, its progress shown after a
    // moment; false when the user cancelled it.
    virtual bool RunJob(CJob::Words words, CJob::Work work) = 0;
    // Help (HelpText) and About (AboutText), in the core's words.
    virtual void ShowHelp(const std::string& text) = 0;
    virtual void ShowAbout(const std::string& text) = 0;

    // --- what only a window reaches ---
    virtual void CopyToClipboard() = 0;
    virtual void PasteFromClipboard(bool over) = 0;
    virtual void OpenInPaintProgram() = 0;
    // The document shown is gone (Close): the window lets go of what it held for it.
    virtual void DocumentClosed() = 0;
    virtual void CloseWindow() = 0;
    // One of the core's questions in a dialog of the window's: the answer's place (AnswerOf).
    virtual std::size_t Ask(const Question& question) = 0;

    // --- what the core changed, shown ---
    // A step of the edit model (or an undo): the cells, the status line, the menus.
    virtual void Edited() = 0;
    virtual void SelectionChanged() = 0;
    // The zoom or a view option: the grid drawn again, the check marks.
    virtual void ViewChanged() = 0;
    // The palette shown (a palette chosen, the cycling turned on or off).
    virtual void PaletteChanged() = 0;
    // The playback started, paused or went on: its timer, its frame.
    virtual void PlaybackChanged() = 0;
};

}  // namespace zelview
