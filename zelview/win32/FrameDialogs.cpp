// zelview.exe's dialogs of fields: New Bank, Open Raw Series, Export All, Preferences, the offer
// to remap.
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

namespace {

// The offer to remap's choices: none, ordered or fs; 0 to 1; a list of indices.
std::optional<picture::ColourOptions> RemapChoices(const std::vector<std::string>& values, std::string& problem) {
    picture::ColourOptions options = picture::RemapOptions();
    const auto dither = values[0].empty() ? std::optional(picture::Dither::kNone) : picture::ParseDither(values[0]);
    const auto amount = picture::ParseAmount(values[1]);
    if (!dither) problem = "the dither is none, ordered or fs";
    else if (!amount) problem = "the amount is a number from 0 to 1";
    else if (!values[2].empty()) {
        if (const auto reserved = picture::ParseIndexList(values[2], problem)) options.reserved = *reserved;
    }
    if (!problem.empty()) return std::nullopt;
    options.dither = *dither;
    options.amount = *amount;
    return options;
}

}  // namespace

std::optional<std::vector<std::string>> CViewerFrame::Fields(const std::string& title, const std::vector<Field>& fields,
                                                          const std::string& note, const PreviewOf& preview) {
    if (!askFields) return AskFields(m_hwnd, title, fields, note, preview);
    auto got = askFields(title, fields);
    lastPreview = got && preview ? preview(*got) : std::nullopt;
    return got;
}

Preview CViewerFrame::PreviewOfImages(const picture::PngPicture& before, const bank::Pixels& after) const {
    const auto* edit = m_viewer.EditDoc();
    Preview p;
    if (!edit) return p;
    p.width = edit->Model().Width();
    p.height = edit->Model().Height();
    const picture::Palette shown = m_viewer.ShownPalette();
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const bool inside = x < before.width && y < before.height;
            const std::size_t at = std::size_t{y} * before.width + x;
            if (!inside) {
                p.before.insert(p.before.end(), {0, 0, 0, 0});
            } else if (before.colour) {
                p.before.insert(p.before.end(), &before.samples[4 * at], &before.samples[4 * at] + 4);
            } else {
                const std::size_t e = before.samples[at];
                p.before.insert(p.before.end(), {before.colours[3 * e], before.colours[3 * e + 1], before.colours[3 * e + 2], before.alpha[e]});
            }
            const std::size_t i = after.empty() ? 0 : after[std::size_t{y} * p.width + x];
            p.after.insert(p.after.end(), {shown[3 * i], shown[3 * i + 1], shown[3 * i + 2], static_cast<std::uint8_t>(i == 0 ? 0 : 255)});
        }
    return p;
}

std::optional<picture::ColourOptions> CViewerFrame::AskRemap(const std::string& said, const picture::PngPicture& picture) {
    const PreviewOf preview = [&](const std::vector<std::string>& values) -> std::optional<Preview> {
        std::string problem;
        const auto options = RemapChoices(values, problem);
        if (!options) return std::nullopt;
        const CViewer::PictureImages got = m_viewer.ImagesOf(picture, options);
        if (got.images.empty()) return std::nullopt;
        return PreviewOfImages(picture, got.images.front());
    };
    for (;;) {
        const auto got = Fields("Take the Nearest Colours",
                                {{"Dither (none, ordered or fs):", "none"}, {"Amount of the dither (0 to 1):", "1"},
                                 {"Reserved indices (e.g. 240-255,7):", ""}},
                                said + "\n\nTake the nearest palette colour for each colour the palette lacks?", preview);
        if (!got) return std::nullopt;
        std::string problem;
        if (const auto options = RemapChoices(*got, problem)) return options;
        Tell("Take the Nearest Colours: " + problem, MB_ICONWARNING | MB_OK);
    }
}

void CViewerFrame::NewBankDialog() {
    const auto got = Fields("New Bank", {{"Width:", "32"}, {"Height:", "32"}});
    if (!got) return;
    const auto w = Number((*got)[0], 1, zel::kMaxImageSide), h = Number((*got)[1], 1, zel::kMaxImageSide);
    if (!w || !h) {
        Tell("New Bank: width and height are whole numbers from 1 to " + std::to_string(zel::kMaxImageSide), MB_ICONWARNING | MB_OK);
        return;
    }
    std::string error;
    auto doc = CEditDocument::New(*w, *h, error);
    if (!doc) {
        Tell("New Bank: " + error, MB_ICONWARNING | MB_OK);
        return;
    }
    ShowDocument(std::move(doc), std::nullopt);
}

void CViewerFrame::OpenRawDialog() {
    if (m_viewer.Busy() || !MaySetEditsAside()) return;
    const auto got = Fields("Open Raw Series", {{"Base name:", ""}, {"Width:", "32"}, {"Height:", "32"}, {"From:", "0"}, {"To:", "0"}});
    if (!got) return;
    const auto w = Number((*got)[1], 0, zel::kMaxImageSide), h = Number((*got)[2], 0, zel::kMaxImageSide);
    const auto from = Number((*got)[3], 0, tool::kMaxSeriesIndex), to = Number((*got)[4], 0, tool::kMaxSeriesIndex);
    if (!w || !h || !from || !to) {
        Tell("Open Raw Series: width and height at most 65535, indices at most 9999", MB_ICONWARNING | MB_OK);
        return;
    }
    std::string error;
    auto doc = CDocument::OpenRaw(".", (*got)[0], *w, *h, *from, *to, error);
    if (!doc) {
        Tell((*got)[0] + ": " + error, MB_ICONWARNING | MB_OK);
        return;
    }
    ShowDocument(std::move(doc), std::nullopt);
}

void CViewerFrame::ExportAllDialog() {
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->GetKind() != Kind::Bank) {
        Tell("Export All: exports the images of a bank", MB_ICONWARNING | MB_OK);
        return;
    }
    BROWSEINFOW browse{};
    browse.hwndOwner = m_hwnd;
    browse.lpszTitle = L"Export All into";
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    const PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (!chosen) return;
    wchar_t folder[MAX_PATH] = L"";
    const bool named = ::SHGetPathFromIDListW(chosen, folder);
    ::CoTaskMemFree(chosen);
    if (!named) return;
    const auto got = Fields("Export All", {{"Base name (at most 4 letters, digits or _):", "img"}});
    if (!got) return;
    const std::string& base = (*got)[0];
    if (base.size() > tool::kMaxBaseName || !tool::IsValidBaseName(base)) {
        Tell(base + ": Invalid file name", MB_ICONWARNING | MB_OK);
        return;
    }
    const std::string report = ExportAll(Narrow(folder), base);
    if (!report.empty()) Tell(report, MB_ICONINFORMATION | MB_OK);
}

void CViewerFrame::PreferencesDialog() {
    const auto got = Fields("Preferences", {{"Paint program (%f: the picture; empty: Windows' own):", m_settings.PaintCommand()},
                                            {"Frames a second:", std::to_string(Fps())}});
    if (!got) return;
    const auto fps = Number((*got)[1], 1, 60);
    if (!fps) {
        Tell("Preferences: frames a second are a whole number from 1 to 60", MB_ICONWARNING | MB_OK);
        return;
    }
    m_settings.SetPaintCommand((*got)[0]);
    m_settings.SetFps(static_cast<int>(*fps));
    m_viewer.SetFps(static_cast<int>(*fps));
}

}  // namespace zelview::win32
