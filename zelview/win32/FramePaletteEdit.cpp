// The Win32 window's side of the palette's edits: the system's colour dialog (ChooseColor)
// with each colour shown live, a colour typed as #RRGGBB, the reserved indices and Save
// Palette, all of them through the core.
#include <windows.h>

#include <colordlg.h>
#include <commdlg.h>

#include <algorithm>

#include "io/Utf8Path.h"
#include "platform/win32/Utf16.h"
#include "picture/ColourRules.h"
#include "picture/PaletteEdit.h"
#include "zelview/core/FileDialogs.h"
#include "zelview/core/StatusWords.h"
#include "zelview/win32/FrameShared.h"
#include "zelview/win32/ViewerFrame.h"

namespace zelview::win32 {

using platform::win32::Widen;
using namespace frame;

namespace {

// What the colour dialog's hook needs: the colour shown live as its fields change.
struct ColourHook {
    // Called with three values already checked to be 0 to 255. The struct lives on ColourDialog's
    // stack, which is enough because ChooseColorW returns only when the dialog has closed.
    std::function<void(std::array<std::uint8_t, 3>)> show;
};

// The dialog's red, green and blue fields, read whenever one changes.
UINT_PTR CALLBACK ColourHookProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only this message brings the CHOOSECOLORW, so the hook pointer in its lCustData is stored
    // with the dialog for the later ones.
    if (msg == WM_INITDIALOG) {
        const auto* cc = reinterpret_cast<const CHOOSECOLORW*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, static_cast<LONG_PTR>(cc->lCustData));
        return FALSE;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && (LOWORD(wParam) == COLOR_RED || LOWORD(wParam) == COLOR_GREEN ||
                                                             LOWORD(wParam) == COLOR_BLUE)) {
        auto* hook = reinterpret_cast<ColourHook*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        BOOL ok[3] = {FALSE, FALSE, FALSE};
        const UINT r = ::GetDlgItemInt(dialog, COLOR_RED, &ok[0], FALSE), g = ::GetDlgItemInt(dialog, COLOR_GREEN, &ok[1], FALSE),
                   b = ::GetDlgItemInt(dialog, COLOR_BLUE, &ok[2], FALSE);
        // A field being retyped can be empty or too large for a moment. Clearing red to type 200
        // shows nothing new, then 2, 20 and 200 are each shown; 300 is passed over and the last
        // colour stays. The pointer is null until WM_INITDIALOG has stored it.
        if (hook && ok[0] && ok[1] && ok[2] && r < 256 && g < 256 && b < 256)
            hook->show({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
    }
    // Zero lets the dialog's own procedure handle the message as well.
    return FALSE;
}

}  // namespace

// Updates the swatches' selection and marks without repainting the grid, which is enough when no
// colour has changed.
void CViewerFrame::ShowEntries() {
    const auto [lo, hi] = m_viewer.ChosenEntries();
    m_swatches.SetChosen(static_cast<unsigned>(lo), static_cast<unsigned>(hi));
    const CViewer::EntryMarks marks = m_viewer.Marks();
    m_swatches.SetMarks(marks.dim, marks.same, marks.reserved);
}

// Colours tried in the dialog go to the viewer as previews of this entry, and both OK and Cancel
// end in EndColourPreview.
void CViewerFrame::ColourDialog(std::size_t entry) {
    const auto show = [this, entry](std::array<std::uint8_t, 3> rgb) {
        m_viewer.PreviewEntryColour(entry, rgb);
        RefreshPalette();
    };
    std::optional<std::array<std::uint8_t, 3>> chosen;
    // When askColour is set it answers in place of the system's dialog, with the same live
    // callback.
    if (askColour) {
        chosen = askColour(entry, show);
    } else {
        const picture::Palette& p = m_viewer.Palette();
        // Static, so the user's custom colours last from one opening to the next while the program
        // runs.
        static COLORREF custom[16] = {};
        ColourHook hook{show};
        CHOOSECOLORW cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = m_hwnd;
        // Three bytes an entry: entry 5 is read from bytes 15, 16 and 17. CC_RGBINIT below makes
        // the dialog start from this colour.
        cc.rgbResult = RGB(p[3 * entry], p[3 * entry + 1], p[3 * entry + 2]);
        cc.lpCustColors = custom;
        cc.Flags = CC_FULLOPEN | CC_RGBINIT | CC_ENABLEHOOK;
        cc.lpfnHook = &ColourHookProc;
        cc.lCustData = reinterpret_cast<LPARAM>(&hook);
        if (::ChooseColorW(&cc))
            chosen = std::array<std::uint8_t, 3>{GetRValue(cc.rgbResult), GetGValue(cc.rgbResult), GetBValue(cc.rgbResult)};
    }
    // The answer may never have passed through the live callback, so it is previewed once more
    // before the preview ends.
    if (chosen) m_viewer.PreviewEntryColour(entry, *chosen);
    // Called on Cancel too, with false, so the viewer learns that the colours it previewed were
    // not chosen.
    m_viewer.EndColourPreview(chosen.has_value());
    PaletteChanged();
}

void CViewerFrame::HexColourDialog(std::size_t entry) {
    FormExtras extras;
    extras.check = [](const std::vector<std::string>& values) -> std::optional<Refusal> {
        if (picture::ParseHexColour(values[0])) return std::nullopt;
        return Refusal{"\"" + values[0] + "\" is not a colour #RRGGBB (#ff0080).", 0};
    };
    const auto got = Fields("Colour as Hex", {{"Index " + std::to_string(entry) + "'s colour (#RRGGBB):",
                                               picture::HexColourText(m_viewer.Palette(), entry)}},
                            extras);
    if (!got) return;
    // Fields hands back text, so it is parsed again; a colour the viewer does not take causes no
    // refresh.
    if (const auto rgb = picture::ParseHexColour((*got)[0]); rgb && m_viewer.SetEntryColour(entry, *rgb)) PaletteChanged();
}

void CViewerFrame::ReservedIndicesDialog() {
    FormExtras extras;
    extras.note = "Indices a sort or a ramp leaves where they are.";
    extras.check = [](const std::vector<std::string>& values) -> std::optional<Refusal> {
        std::string why;
        if (picture::ParseIndexList(values[0], why)) return std::nullopt;
        return Refusal{why + ".", 0};
    };
    const auto got = Fields("Reserved Indices", {{"Reserved indices (240-255,7):", picture::IndexListText(m_viewer.ReservedEntries())}}, extras);
    if (!got) return;
    std::string why;
    if (const auto list = picture::ParseIndexList((*got)[0], why)) m_viewer.SetReservedEntries(*list);
    // Reserving an index changes marks and no colours, so the full palette refresh is not needed.
    ShowEntries();
}

bool CViewerFrame::SavePaletteDialog(bool as) {
    const std::string source = m_viewer.PaletteSource();
    picture::PaletteFormat format = m_viewer.PaletteFile().format;
    const std::vector<picture::PaletteFormat> formats = picture::WrittenPaletteFormats();
    // A palette may have been read in a format that cannot be written. It is then not found here,
    // and even a plain Save asks for a place and a format.
    const auto written = std::find(formats.begin(), formats.end(), format);
    std::string path = source;
    if (as || source.empty() || written == formats.end()) {
        FileAsk request;
        request.kind = FileAsk::Kind::kSave;
        request.title = L"Save Palette As";
        for (const FileKind& kind : PaletteExportKinds()) {
            const std::wstring pattern = Widen(kind.patterns.front());
            request.filters.push_back({Widen(kind.name) + L" (" + pattern + L")", pattern});
        }
        // Filters count from 1: the third format, at distance 2, is offered as filter 3, and line
        // for line the choice below turns 3 back into formats[2].
        request.filter = written == formats.end() ? 1u : static_cast<unsigned>(written - formats.begin()) + 1;
        const auto paths = FileDialog(request, source);
        if (paths.empty()) return false;
        path = paths.front();
        format = formats[std::min<std::size_t>(request.filter >= 1 ? request.filter - 1 : 0, formats.size() - 1)];
    }
    std::string error;
    // The viewer gets a way to put a question to the user before it writes.
    const auto saved = m_viewer.SavePaletteTo(path, format, [this](const Question& q) { return Ask(q); }, error);
    if (saved == CViewer::Saved::kRefused) Tell(FileName(path) + ": " + error, MB_ICONWARNING | MB_OK);
    // An outcome that is neither written nor refused ends without a message, and the status and
    // palette views are left alone.
    if (saved != CViewer::Saved::kWritten) return false;
    SetStatus(PaletteWrittenText(FileName(path), picture::PaletteFormatName(format), m_viewer.PaletteEntries()));
    PaletteChanged();
    return true;
}

}  // namespace zelview::win32
