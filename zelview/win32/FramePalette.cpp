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
#include "zelview/win32/Keys.h"
#include "zelview/win32/WindowProc.h"
#include "zelview/win32/FrameShared.h"

namespace zelview::win32 {

using platform::win32::Narrow;
using platform::win32::Widen;
using namespace frame;

bool CViewerFrame::LoadPalette(const std::string& path) {
    if (m_viewer.Busy()) return false;
    const picture::PaletteRead read = ReadPalettePath(path);
    if (!read.palette) {
        Tell(FileName(path) + ": " + read.error, MB_ICONWARNING | MB_OK);
        return false;
    }
    if (!m_viewer.SetPalette(read.palette->colours, path, read.palette->count)) return false;
    m_paletteFile = *read.palette;
    // The palette chosen last is used again at the next start, and cycles as it was last set.
    m_settings.SetPalette(path);
    UpdateMotion();
    m_grid.Reset(true);  // a PNG document's indices follow the palette
    RefreshPalette();
    if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
    // What the reader made of the file, never in silence; and the entries past a short one.
    if (const std::string said = PaletteLoadText(FileName(path), read.palette->note, read.palette->count); !said.empty()) SetStatus(said);
    return true;
}

bool CViewerFrame::ExportPalette(const std::string& path, picture::PaletteFormat format) {
    picture::PaletteColours palette = m_paletteFile;
    if (palette.name.empty()) palette.name = tool::Utf8FromPath(tool::PathFromUtf8(path).stem());
    const auto bytes = picture::WritePaletteFile(palette, format);
    tool::CReplaceFile out;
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
    std::wstring filter;
    for (const FileKind& kind : PaletteExportKinds()) {
        const std::wstring pattern = Widen(kind.patterns.front());
        filter += Widen(kind.name) + L" (" + pattern + L")" + L'\0' + pattern + L'\0';
    }
    filter += L'\0';
    DWORD chosen = 1;
    const std::string path = FileDialog(true, L"Export Palette As", filter.c_str(), nullptr, &chosen, m_viewer.PaletteSource());
    if (path.empty()) return;
    const std::size_t at = chosen >= 1 ? chosen - 1 : 0;
    ExportPalette(path, formats[std::min(at, formats.size() - 1)]);
}

void CViewerFrame::SetCycling(std::vector<picture::CycleRange> ranges, bool on) {
    m_viewer.SetCycling(std::move(ranges), on);
    UpdateMotion();
    RefreshPalette();
}

void CViewerFrame::ColourCyclingDialog() {
    const auto& cycling = m_viewer.Cycling();
    const auto got = Fields("Colour Cycling", {{"Ranges (lo-hi:steps a second, a minus to run backwards; commas between):",
                                                picture::CycleRangesText(cycling.Ranges())},
                                               {"On (yes or no):", cycling.On() || cycling.Ranges().empty() ? "yes" : "no"}});
    if (!got) return;
    std::string why;
    const auto ranges = (*got)[0].empty() ? std::optional<std::vector<picture::CycleRange>>(std::vector<picture::CycleRange>{})
                                          : picture::ParseCycleRanges((*got)[0], why);
    if (!ranges) {
        Tell("Colour Cycling: " + why, MB_ICONWARNING | MB_OK);
        return;
    }
    if (const std::string problem = picture::CycleProblem(*ranges); !problem.empty()) {
        Tell("Colour Cycling: " + problem, MB_ICONWARNING | MB_OK);
        return;
    }
    SetCycling(*ranges, (*got)[1] != "no");
}

bool CViewerFrame::MoveBankToPalette(const std::string& path, picture::ColourOptions options) {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy() || edit->Count() == 0) return false;
    const picture::PaletteRead read = ReadPalettePath(path);
    if (!read.palette) {
        Tell(FileName(path) + ": " + read.error, MB_ICONWARNING | MB_OK);
        return false;
    }
    // The indices the bank uses, every image read on the job's thread.
    const bank::CEditModel& model = edit->Model();
    IndicesUsed got;
    if (!RunJob({"Reading", "images"}, [&](const tool::WorkControl& control) { got = IndicesOf(model, control); })) return false;
    const std::string bankName = FileName(edit->Path().empty() ? std::string("untitled.zel") : edit->Path());
    if (!got.broken.empty()) {
        Tell(bankName + ": " + got.broken + "; repair the bank first", MB_ICONWARNING | MB_OK);
        return false;
    }
    if (const std::string past = PastPaletteText(got.used, m_paletteFile.count, m_viewer.PaletteName()); !past.empty()) {
        Tell(bankName + ": " + past, MB_ICONWARNING | MB_OK);
        return false;
    }
    const std::string toName = FileName(path);
    const convert::RecolourTable made = convert::MakeRecolourTable(m_paletteFile, *read.palette, toName, got.used, options);
    if (made.used == 0 && !made.notes.empty()) {
        Tell(toName + ": " + made.notes.front(), MB_ICONWARNING | MB_OK);
        return false;
    }
    std::string why;
    if (!MoveBank(m_viewer, made, m_paletteFile, *read.palette, path, toName, options,
                  Runner(), why)) {
        if (!why.empty()) Tell(bankName + ": " + why, MB_ICONWARNING | MB_OK);
        return false;
    }
    m_paletteFile = *read.palette;
    AfterEdit();
    RefreshPalette();
    SetStatus(MovedText(made, toName));
    return true;
}

void CViewerFrame::MoveBankToPaletteDialog() {
    if (!m_viewer.EditDoc()) return;
    const std::string path = Dialog(zelview::FileDialog::kLoadPalette, L"Move Bank to Palette", m_viewer.PaletteSource());
    if (path.empty()) return;
    // Before and after: the current image in the colours shown, and moved.
    const picture::PaletteRead to = ReadPalettePath(path);
    const bank::CEditModel& model = m_viewer.EditDoc()->Model();
    bank::Pixels before;
    std::string broken;
    const bool have = to.palette && model.Count() > 0 && model.ImagePixels(m_viewer.Selection().Current(), before, broken);
    const PreviewOf preview = [&](const std::vector<std::string>& values) -> std::optional<Preview> {
        if (!have) return std::nullopt;
        picture::ColourOptions with = picture::RemapOptions();
        std::string problem;
        if (!values[0].empty()) {
            const auto reserved = picture::ParseIndexList(values[0], problem);
            if (!reserved) return std::nullopt;
            with.reserved = *reserved;
        }
        with.dither = picture::ParseDither(values[1]).value_or(picture::Dither::kNone);
        std::bitset<256> used;
        for (const std::uint8_t p : before) used.set(p);
        const auto made = convert::MakeRecolourTable(m_paletteFile, *to.palette, FileName(path), used, with);
        const bank::Pixels after = MovedPixels(before, made.map, m_paletteFile, *to.palette, FileName(path), with, model.Width(), model.Height());
        Preview p;
        p.width = model.Width();
        p.height = model.Height();
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::size_t b = before[i], a = after[i];
            p.before.insert(p.before.end(), {m_paletteFile.colours[3 * b], m_paletteFile.colours[3 * b + 1], m_paletteFile.colours[3 * b + 2],
                                             static_cast<std::uint8_t>(b == 0 ? 0 : 255)});
            p.after.insert(p.after.end(), {to.palette->colours[3 * a], to.palette->colours[3 * a + 1], to.palette->colours[3 * a + 2],
                                           static_cast<std::uint8_t>(a == 0 ? 0 : 255)});
        }
        return p;
    };
    const auto got = Fields("Move Bank to Palette", {{"Reserved indices (e.g. 240-255,7):", ""}, {"Dither (none, ordered or fs):", "none"}},
                            "The current image before and after, in " + FileName(path) + ":", preview);
    if (!got) return;
    picture::ColourOptions options = picture::RemapOptions();
    std::string problem;
    if (!(*got)[0].empty()) {
        const auto reserved = picture::ParseIndexList((*got)[0], problem);
        if (!reserved) {
            Tell("Move Bank to Palette: " + problem, MB_ICONWARNING | MB_OK);
            return;
        }
        options.reserved = *reserved;
    }
    const auto dither = (*got)[1].empty() ? std::optional(picture::Dither::kNone) : picture::ParseDither((*got)[1]);
    if (!dither) {
        Tell("Move Bank to Palette: the dither is none, ordered or fs", MB_ICONWARNING | MB_OK);
        return;
    }
    options.dither = *dither;
    MoveBankToPalette(path, options);
}

void CViewerFrame::RefreshPalette() {
    m_swatches.SetPalette(m_viewer.ShownPalette());
    ::InvalidateRect(m_grid.Handle(), nullptr, FALSE);
}

}  // namespace zelview::win32
