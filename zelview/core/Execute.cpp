// Every command of the table run one way for both windows: what it does to the viewer, and
// which of the window's dialogs or reaches it needs (IViewerHost); and the flow before edits
// are set aside.
#include "zelview/core/Viewer.h"

#include <algorithm>

#include "io/Utf8Path.h"
#include "zelview/core/Host.h"

namespace zelview {

namespace {

// The commands that leave a floating piece floating: those that work on it or the rectangle
// (Undo puts it back), and those that only change what is seen or drawn with.
bool KeepsFloating(CommandId id) {
    using C = CommandId;
    switch (id) {
        case C::kUndo: case C::kCopy: case C::kCut: case C::kDelete: case C::kPaste: case C::kSwapColours:
        case C::kBrushLarger: case C::kBrushSmaller: case C::kRoundBrush: case C::kPixelGrid: case C::kIndexZeroAsColour:
        case C::kPalettePanel: case C::kZoomIn: case C::kZoomOut: case C::kActualSize: case C::kZoomToFit:
        case C::kHelp: case C::kAbout: case C::kToolSelect:
            return true;
        default: return false;
    }
}

}  // namespace

void CViewer::Execute(CommandId id, IViewerHost& host) {
    if (!CanRun(id)) return;
    using C = CommandId;
    // Any other command puts a floating piece down first, as a step of its own.
    if (m_marquee.Floating() && !KeepsFloating(id) && PlaceFloating()) host.Edited();
    // Copy, Cut and Delete of a rectangle on the image shown large; the window puts what was
    // copied on the clipboard (PiecePng).
    if (MarqueeCommand(id)) {
        if (id == C::kCopy || id == C::kCut) host.CopyToClipboard();
        return host.Edited();
    }
    switch (id) {
        case C::kNewBank:
            if (MaySetEditsAside(host)) host.NewBankDialog();
            return;
        case C::kOpen: return host.OpenDialog(false);
        case C::kOpenReadOnly: return host.OpenDialog(true);
        case C::kOpenRaw: return host.OpenRawDialog();
        case C::kSave:
            // The bank and its palette together, where both changed.
            if ((!EditDoc() || host.SaveDialog(false)) && PaletteModified()) host.SavePaletteDialog(false);
            return;
        case C::kSaveAs: host.SaveDialog(true); return;
        case C::kInsertImages: return host.InsertImagesDialog();
        case C::kExportSelected: return host.ExportSelectedDialog();
        case C::kExportAll: return host.ExportAllDialog();
        case C::kExportAnimation:
            if (m_doc && m_doc->Count() > 0) host.ExportAnimationDialog();
            return;
        case C::kRepair: return host.RepairDialog();
        case C::kProperties: return host.PropertiesDialog();
        case C::kClose:
            if (m_doc && MaySetEditsAside(host)) host.DocumentClosed();
            return;
        case C::kQuit: return host.CloseWindow();
        case C::kCut:
            m_copiedPiece = false;
            host.CopyToClipboard();
            if (Run(C::kDelete)) host.Edited();
            return;
        case C::kCopy:
            m_copiedPiece = false;
            return host.CopyToClipboard();
        case C::kPaste: return host.PasteFromClipboard(false);
        case C::kPasteOver: return host.PasteFromClipboard(true);
        case C::kEditInPaintProgram: return host.OpenInPaintProgram();
        case C::kPreferences: return host.PreferencesDialog();
        case C::kZoomIn:
        case C::kZoomOut:
        case C::kActualSize:
        case C::kZoomToFit: {
            if (!m_doc) return;
            // One image large has a zoom of its own, from 1 to kMaxLargeZoom, or to fit.
            if (m_view.LargeZooms()) {
                // Sampled to fit (zoom 0), Zoom In and Actual Size are 100 %, Zoom Out stays.
                const int large = m_view.Layout().zoom;
                const int to = id == C::kZoomIn      ? std::max(1, large + 1)
                               : id == C::kZoomOut   ? (large > 0 ? std::max(1, large - 1) : 0)
                               : id == C::kActualSize ? 1
                                                      : 0;
                if (m_view.SetLargeZoom(to)) host.ViewChanged();
                return;
            }
            const int zoom = id == C::kZoomIn    ? m_view.Zoom() + 1
                             : id == C::kZoomOut ? m_view.Zoom() - 1
                             : id == C::kActualSize ? 1
                                                    : m_view.FitZoom();
            if (SetZoom(zoom)) host.ViewChanged();
            return;
        }
        case C::kPixelGrid:
        case C::kIndexZeroAsColour:
        case C::kPlayBackAndForth:
        case C::kOnionSkin:
        case C::kPalettePanel:
            Toggle(id);
            return host.ViewChanged();
        case C::kPlay:
            // Pauses while it plays; else plays on, or starts.
            if (m_playback.Playing()) Pause();
            else if (!Play()) return;
            return host.PlaybackChanged();
        case C::kGrayscale:
            if (!MaySetPaletteAside(host) || !SetPalette(picture::GrayscalePalette(), "")) return;
            // The ramp chosen last is used again at the next start, as a palette file is.
            if (m_settings) m_settings->SetPalette("");
            return host.PaletteChanged();
        case C::kLoadPalette:
            if (MaySetPaletteAside(host)) host.LoadPaletteDialog();
            return;
        case C::kSavePalette: host.SavePaletteDialog(false); return;
        case C::kSavePaletteAs: host.SavePaletteDialog(true); return;
        case C::kChangeColour: return host.ColourDialog(ChosenEntries().first);
        case C::kHexColour: return host.HexColourDialog(ChosenEntries().first);
        case C::kReservedIndices: return host.ReservedIndicesDialog();
        case C::kDimUnused: {
            Toggle(id);
            const JobRunner run = [&host](CJob::Words words, CJob::Work work) { return host.RunJob(std::move(words), std::move(work)); };
            if (Flag(ViewFlag::kDimUnused)) CountUsage(&run);
            host.ViewChanged();
            return host.PaletteChanged();
        }
        case C::kSwapEntries:
        case C::kRampOklab:
        case C::kRampSrgb:
        case C::kSortLightness:
        case C::kSortHue:
        case C::kSortUse: {
            const Asker ask = [&host](const Question& q) { return host.Ask(q); };
            const JobRunner run = [&host](CJob::Words words, CJob::Work work) { return host.RunJob(std::move(words), std::move(work)); };
            std::string why;
            bool made = false;
            if (id == C::kSwapEntries) made = SwapEntries(ask, why);
            else if (id == C::kRampOklab || id == C::kRampSrgb)
                made = RampEntries(id == C::kRampOklab ? picture::RampSpace::kOklab : picture::RampSpace::kSrgb, why);
            else
                made = SortEntries(id == C::kSortLightness ? picture::SortKey::kLightness
                                   : id == C::kSortHue     ? picture::SortKey::kHue
                                                           : picture::SortKey::kUse,
                                   run, why);
            if (!made) {
                if (!why.empty()) host.Ask(RefusalNote(why));
                return;
            }
            if (m_doc) host.Edited();
            return host.PaletteChanged();
        }
        case C::kExportPalette: return host.ExportPaletteDialog();
        case C::kMoveBankToPalette: return host.MoveBankToPaletteDialog();
        case C::kColourCycling: return host.ColourCyclingDialog();
        case C::kReplaceIndex:
            if (m_doc && m_doc->Count() > 0) host.ReplaceIndexDialog();
            return;
        case C::kResizeCanvas:
            if (m_doc && m_doc->Count() > 0) host.ResizeCanvasDialog();
            return;
        case C::kCycleColours:
            SetCycling(m_cycling.Ranges(), !m_cycling.On());
            return host.PaletteChanged();
        case C::kSwapColours:
            m_drawing.SwapColours();
            return host.ViewChanged();
        case C::kBrushLarger:
        case C::kBrushSmaller:
        case C::kRoundBrush: {
            Brush brush = m_drawing.GetBrush();
            if (id == C::kRoundBrush) brush.shape = brush.shape == BrushShape::kRound ? BrushShape::kSquare : BrushShape::kRound;
            else brush.size += id == C::kBrushLarger ? 1 : -1;
            m_drawing.SetBrush(brush);
            return host.ViewChanged();
        }
        case C::kHelp: return host.ShowHelp(HelpText());
        case C::kAbout: return host.ShowAbout(AboutText());
        case C::kSelectAll:
            if (Run(id)) host.SelectionChanged();
            return;
        case C::kUndo:
        case C::kRedo:
        case C::kDelete:
        case C::kDuplicate:
        case C::kMoveEarlier:
        case C::kMoveLater:
            if (Run(id)) host.Edited();
            return;
        default:
            // The tools and the image operations, from their own tables.
            if (const auto tool = ToolOfCommand(id)) {
                m_drawing.SetTool(*tool);
                return host.ViewChanged();
            }
            if (const auto op = OpOfCommand(id)) {
                if (ApplyToSelected(*op, PlainText(CommandOf(id).text))) host.Edited();
            }
            return;
    }
}

bool CViewer::MayClose(IViewerHost& host) { return MaySetEditsAside(host) && MaySetPaletteAside(host); }

bool CViewer::MaySetEditsAside(IViewerHost& host) {
    if (Busy()) return false;
    const CEditDocument* doc = EditDoc();
    if (!doc || !doc->Model().Modified()) return true;
    const std::string name = doc->Path().empty() ? std::string("Untitled") : tool::Utf8FromPath(tool::PathFromUtf8(doc->Path()).filename());
    switch (host.Ask(SetAsideQuestion(name))) {
        case kSaveFirst: return host.SaveDialog(false);
        case kDontSave: return true;
        default: return false;
    }
}

}  // namespace zelview
