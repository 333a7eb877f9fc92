// zelview.exe's palette: Load Palette, Export Palette As, colour cycling, Move Bank to Palette.
#include "zelview/win32/ViewerFrame.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "io/FileIo.h"
#include "convert/Recolour.h"
#include "picture/Decimal.h"
#include "picture/Dib.h"
#include "io/Utf8Path.h"
#include "zelview/core/ExportReport.h"
#include "zelview/core/Exports.h"
#include "zelview/core/Outside.h"
#include "zelview/core/PaintCommand.h"
#include "zelview/core/PaletteMove.h"
#include "platform/win32/Utf16.h"
#include "tool/Series.h"
#include "tool/Version.h"
#include "zel/ZelLayout.h"
#include "zelview/core/StatusWords.h"
#include "zelview/win32/CyclingDialog.h"
#include "zelview/win32/Keys.h"
#include "zelview/win32/WindowProc.h"
#include "zelview/win32/FrameShared.h"

namespace zelview::win32 {

using platform::win32::Narrow;
using platform::win32::Widen;
using namespace frame;

// Loads a palette file into the viewer, writes the current palette out, sets colour cycling and
// moves a bank's images to another palette. m_paletteFile holds the palette last loaded or moved
// to, and a move starts from it, so it changes only after the viewer has taken the new one. Both
// ways into a move start a CMoveToPalette, ask it for a plan and meet in MoveBank. Changes to the
// colours reach the screen through RefreshPalette, and UpdateMotion is called where cycling may
// start or stop.
bool CViewerFrame::LoadPalette(const std::string& path) {
    if (m_viewer.Busy()) return false;
    const picture::PaletteRead read = ReadPalettePath(path);
    if (!read.palette) {
        Tell(FileName(path) + ": " + read.error, MB_ICONWARNING | MB_OK);
        return false;
    }
    // The viewer can refuse the palette; returning here keeps m_paletteFile and the saved setting
    // in step with what it still shows.
    if (!m_viewer.SetPaletteFile(*read.palette, path)) return false;
    m_paletteFile = *read.palette;
    // The palette chosen last is used again at the next start, and cycles as it was last set.
    m_settings.SetPalette(path);
    UpdateMotion();
    m_grid.Reset(true);  // a PNG document's indices follow the palette
    RefreshPalette();
    // The document's status goes first, so that a note about the file, if there is one, replaces
    // it and stays readable.
    if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
    // What the reader made of the file, never in silence; and the entries past a short one.
    if (const std::string said = PaletteLoadText(FileName(path), read.palette->note, read.palette->count); !said.empty()) SetStatus(said);
    return true;
}

bool CViewerFrame::ExportPalette(const std::string& path, picture::PaletteFormat format) {
    picture::PaletteColours palette = m_viewer.PaletteFile();
    // A palette without a name takes the file's: dusk.pal gives "dusk". This is a local copy, so
    // the viewer's palette is not renamed.
    if (palette.name.empty()) palette.name = tool::Utf8FromPath(tool::PathFromUtf8(path).stem());
    const auto bytes = picture::WritePaletteFile(palette, format);
    tool::CReplaceFile out;
    // The first step to fail skips the rest, so Commit is reached only with all the bytes written
    // and synced.
    if (!bytes || !out.Open(path) || !out.File().WriteAll(*bytes) || !out.Sync() || !out.Commit()) {
        Tell(FileName(path) + ": cannot be written", MB_ICONWARNING | MB_OK);
        return false;
    }
    SetStatus(PaletteWrittenText(FileName(path), picture::PaletteFormatName(format), palette.count));
    return true;
}

void CViewerFrame::ExportPaletteDialog() {
    // One filter a format, in the order they are offered; the one chosen is the format.
    const std::vector<picture::PaletteFormat> formats = picture::WrittenPaletteFormats();
    FileAsk request;
    request.kind = FileAsk::Kind::kSave;
    request.title = L"Export Palette As";
    for (const FileKind& kind : PaletteExportKinds()) {
        const std::wstring pattern = Widen(kind.patterns.front());
        request.filters.push_back({Widen(kind.name) + L" (" + pattern + L")", pattern});
    }
    const auto paths = FileDialog(request, m_viewer.PaletteSource());
    if (paths.empty()) return;
    // The dialog's filters count from 1: filter 3 gives 2, the third format. Zero falls back to
    // the first, and a number past the end is held to the last. This works only while the filters
    // and the formats are in the same order.
    const std::size_t at = request.filter >= 1 ? request.filter - 1 : 0;
    ExportPalette(paths.front(), formats[std::min(at, formats.size() - 1)]);
}

void CViewerFrame::SetCycling(std::vector<picture::CycleRange> ranges, bool on) {
    m_viewer.SetCycling(std::move(ranges), on);
    // After the viewer has the ranges, because UpdateMotion asks it whether anything moves.
    UpdateMotion();
    RefreshPalette();
}

void CViewerFrame::ColourCyclingDialog() {
    const auto& cycling = m_viewer.Cycling();
    // With no ranges yet the dialog opens switched on, so the first ranges entered will run;
    // ranges that were switched off stay off.
    const bool on = cycling.On() || cycling.Ranges().empty();
    const auto got = askCycling ? askCycling(cycling.Ranges(), on) : AskCycling(m_hwnd, cycling.Ranges(), on);
    if (!got) return;
    // The dialog takes no ranges the palette can't cycle; a test's answer is checked the same.
    if (const std::string problem = got->ranges.empty() ? std::string() : picture::CycleProblem(got->ranges); !problem.empty()) {
        Tell("Colour Cycling: " + problem, MB_ICONWARNING | MB_OK);
        return;
    }
    // An empty list skips the check above, so clearing all the ranges is accepted.
    SetCycling(got->ranges, got->on);
}

bool CViewerFrame::MoveBankToPalette(const std::string& path, picture::ColourOptions options) {
    CMoveToPalette move;
    if (!move.Start(m_viewer, m_paletteFile, path, Runner())) {
        // A start that fails without a refusal text ends quietly.
        if (!move.Refusal().empty()) Tell(move.Refusal(), MB_ICONWARNING | MB_OK);
        return false;
    }
    // PlanFor reads the reserved indices as text, as the dialog's field gives them, so the list is
    // written out as text first.
    return MoveBank(move, move.PlanFor(picture::IndexListText(options.reserved), options.dither));
}

bool CViewerFrame::MoveBank(const CMoveToPalette& move, const CMoveToPalette::Plan& plan) {
    std::string why;
    if (!move.Apply(m_viewer, plan, Runner(), why)) {
        if (!why.empty()) Tell(why, MB_ICONWARNING | MB_OK);
        return false;
    }
    m_paletteFile = move.To();
    AfterEdit();
    RefreshPalette();
    SetStatus(MovedText(plan.made, move.ToName()));
    return true;
}

void CViewerFrame::MoveBankToPaletteDialog() {
    const std::string path = Dialog(zelview::FileDialog::kLoadPalette, L"Move Bank to Palette", m_viewer.PaletteSource());
    if (path.empty()) return;
    // The core's flow: the bank read first, then the choices, each with what it would move
    // and the current image before and after.
    CMoveToPalette move;
    if (!move.Start(m_viewer, m_paletteFile, path, Runner())) {
        if (!move.Refusal().empty()) Tell(move.Refusal(), MB_ICONWARNING | MB_OK);
        return;
    }
    // The values come in the order of the fields given to Fields below: reserved indices, then
    // dither. Changing that order means changing this too.
    const auto planOf = [&](const std::vector<std::string>& values) { return move.PlanFor(values[0], DitherOf(values[1])); };
    FormExtras extras;
    extras.note = "The current image before and after, in " + move.ToName() + ":";
    // Called while the form is open, so the references to move and planOf hold: Fields returns
    // before they go.
    extras.preview = [&](const std::vector<std::string>& values) -> std::optional<Preview> {
        const auto plan = planOf(values);
        return Preview{plan.width, plan.height, plan.before, plan.after, plan.said};
    };
    extras.check = [&](const std::vector<std::string>& values) -> std::optional<Refusal> {
        const auto plan = planOf(values);
        if (plan.ok) return std::nullopt;
        return Refusal{plan.said, 0};
    };
    const std::vector<std::string> dithers = DitherChoices();
    const auto got = Fields("Move Bank to Palette",
                            {{"Reserved indices (e.g. 240-255,7):", ""}, {"Dither:", dithers.front(), FieldKind::kChoice, dithers}}, extras);
    if (!got) return;
    // The plans made for the preview are not kept, so the final values are planned once more, and
    // a plan that is not ok stops here.
    const auto plan = planOf(*got);
    if (!plan.ok) return;
    MoveBank(move, plan);
}

// Also runs on a cycling tick that moves the palette, so it takes the colours as shown at this
// moment. The grid is repainted without erasing its background first.
void CViewerFrame::RefreshPalette() {
    m_swatches.SetPalette(m_viewer.ShownPalette());
    ShowEntries();
    ::InvalidateRect(m_grid.Handle(), nullptr, FALSE);
}

}  // namespace zelview::win32
