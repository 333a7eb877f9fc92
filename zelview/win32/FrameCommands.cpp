// What the core's commands ask of zelview.exe's frame (IViewerHost): the dialogs of the
// commands that need one, and showing what the core changed. Which command does what is the
// core's (CViewer::Execute).
#include "zelview/win32/FrameShared.h"
#include "zelview/win32/ViewerFrame.h"

#include "convert/Export.h"
#include "platform/win32/Utf16.h"
#include "zelview/win32/HelpWindows.h"

namespace zelview::win32 {

using platform::win32::Widen;
using namespace frame;

void CViewerFrame::OpenDialog(bool readOnly) {
    // The dialog's own "Open as read-only" check box counts too.
    const std::string path = Dialog(zelview::FileDialog::kOpen, readOnly ? L"Open Read-Only" : L"Open",
                                    m_viewer.Document() ? m_viewer.Document()->Path() : std::string(), false, &readOnly);
    // Dialog writes the check box back through the pointer, so Open gets the choice made there; an
    // empty path is a cancel.
    if (!path.empty()) Open(path, readOnly);
}

bool CViewerFrame::SaveDialog(bool as) {
    // A picture is written by its own path, since the bank's save below would not fit it.
    if (m_viewer.PictureKind()) return SavePicture(as);
    if (!as) return Save();
    // The bank's own name beside it, to begin with.
    const std::string path = Dialog(zelview::FileDialog::kSaveBank, L"Save Bank As", m_viewer.Document()->Path(), true);
    return !path.empty() && SaveAs(path);
}

void CViewerFrame::OfferPictureEdit() {
    if (!m_viewer.Document()) return;
    const std::string name = FileName(m_viewer.Document()->Path());
    // An answer other than kDrawOnCopy leaves the document as it is.
    if (Ask(PictureEditQuestion(name)) != kDrawOnCopy) return;
    std::string error;
    if (!m_viewer.BeginPictureEdit(error)) {
        Tell(name + ": " + error, MB_ICONWARNING | MB_OK);
        return;
    }
    // The current image goes in as the one to keep, so Shown resets the grid as for a file already
    // open and not as for one opened anew.
    Shown(m_viewer.Selection().Current());
}

bool CViewerFrame::SavePicture(bool as) {
    const CEditDocument* doc = m_viewer.EditDoc();
    const auto kind = m_viewer.PictureKind();
    if (!doc || !doc->Origin() || !kind) return false;
    std::string target = doc->Origin()->savedTo;
    // Without an earlier target a plain Save asks for a name, just as Save As does; with one it
    // writes there at once.
    if (as || target.empty()) {
        // The format follows the picture's kind: PCX is saved as PCX, another kind as PNG. The
        // name offered is made from the source's, not from savedTo.
        const auto dialog = *kind == Kind::Pcx ? zelview::FileDialog::kSavePcx : zelview::FileDialog::kSavePng;
        target = Dialog(dialog, L"Save Picture As", OfferedCopyName(doc->Origin()->source), true);
        if (target.empty()) return false;
    }
    return SavePictureTo(target);
}

bool CViewerFrame::SavePictureTo(const std::string& target) {
    std::string error;
    // Whatever result is not kWritten counts as not saved. The message depends on the error text,
    // so a result that leaves it empty returns false in silence.
    if (m_viewer.SavePicture(target, error) != CViewer::Saved::kWritten) {
        if (!error.empty()) Tell(FileName(target) + ": " + error, MB_ICONWARNING | MB_OK);
        return false;
    }
    Shown(m_viewer.Selection().Current());
    return true;
}

void CViewerFrame::PropertiesDialog() {
    std::string text;
    for (const std::string& line : m_viewer.Document()->Properties()) text += line + "\n";
    Tell(text, MB_OK);
}

void CViewerFrame::LoadPaletteDialog() {
    const std::string path = Dialog(zelview::FileDialog::kLoadPalette, L"Load Palette", m_viewer.PaletteSource());
    if (!path.empty()) LoadPalette(path);
}

void CViewerFrame::ExportSelectedDialog() {
    const std::string path = Dialog(zelview::FileDialog::kExportSelected, L"Export Selected", m_viewer.Document()->Path());
    if (path.empty()) return;
    // An empty report means there is nothing to tell, and no message is shown.
    if (const std::string report = ExportSelected(path); !report.empty()) Tell(report, MB_ICONINFORMATION | MB_OK);
}

void CViewerFrame::ExportAnimationDialog() {
    // BANK.gif beside the bank, to begin with.
    const std::string path = Dialog(zelview::FileDialog::kExportAnimation, L"Export Animation", m_viewer.Document()->Path(), true);
    if (path.empty()) return;
    Field scaleField{"Scale:", std::to_string(m_settings.GifScale()), FieldKind::kNumber};
    scaleField.low = 1;
    scaleField.high = convert::kMaxScale;
    const auto got = Fields("Export Animation", {scaleField});
    if (!got) return;
    // The answer is text, so it is read again within the field's own range; a number outside it
    // ends the command before the setting or a file is touched.
    const auto scale = Number((*got)[0], 1, convert::kMaxScale);
    if (!scale) return;
    // Stored before the export runs, so the next dialog starts from this scale even when the
    // export fails.
    m_settings.SetGifScale(*scale);
    if (const std::string report = ExportAnimation(path, *scale); !report.empty()) Tell(report, MB_ICONINFORMATION | MB_OK);
}

void CViewerFrame::ShowHelp(const std::string&) { ShowHelpWindow(m_hwnd); }

void CViewerFrame::ShowAbout(const std::string& text) { ShowAboutWindow(m_hwnd, text); }

// A new selection changes no pixels of the images, so the grid is only invalidated and not reset.
void CViewerFrame::SelectionChanged() {
    ::InvalidateRect(m_grid.Handle(), nullptr, FALSE);
    UpdateTitle();
}

void CViewerFrame::ViewChanged() {
    Layout();  // the palette panel shown or hidden
    m_swatches.SetDrawColours(m_viewer.Drawing().Colour(MouseButton::kLeft), m_viewer.Drawing().Colour(MouseButton::kRight));
    m_grid.SetPixelGrid(m_viewer.Flag(ViewFlag::kPixelGrid));
    m_grid.SetIndexZeroAsColour(m_viewer.Flag(ViewFlag::kIndexZeroAsColour));
    m_grid.Redraw();
    ShowZoom();
    // A playback in progress gets its frame shown again last, after the layout, the flags and the
    // redraw above have taken effect.
    if (m_viewer.Playback().Active()) ShowPlayFrame();
}

void CViewerFrame::PaletteChanged() {
    // The core's palette (chosen by it, edited, brought back by an undo) as it holds it.
    const picture::PaletteColours now = m_viewer.PaletteFile();
    // m_paletteFile is the window's copy of the core's palette. The grid is reset only when the
    // two differ, while the swatches, palette, motion and title are refreshed on every call.
    if (now.colours != m_paletteFile.colours || !now.SameAs(m_paletteFile)) {
        m_paletteFile = now;
        m_grid.Reset(true);  // a PNG document's indices follow the palette
    }
    m_swatches.SetDrawColours(m_viewer.Drawing().Colour(MouseButton::kLeft), m_viewer.Drawing().Colour(MouseButton::kRight));
    RefreshPalette();
    UpdateMotion();
    UpdateTitle();
}

void CViewerFrame::PlaybackChanged() {
    UpdateMotion();
    UpdatePlayButton();
    ShowPlayFrame();
    // The grid takes the focus only while playing, so a playback that stops does not pull it from
    // another control.
    if (m_viewer.Playback().Playing()) ::SetFocus(m_grid.Handle());
}

}  // namespace zelview::win32
