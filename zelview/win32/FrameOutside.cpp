// zelview.exe and other programs: the clipboard (PNG and DIB) and the paint program's round trip.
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
#include "convert/PngFile.h"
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

void CViewerFrame::Copy() {
    const CDocument* doc = m_viewer.Document();
    if (!doc) return;
    std::string error;
    CCellCache cells;
    // A rectangle's piece, or the selected images.
    auto png = m_viewer.PiecePng();
    if (!png)
        png = SelectionPng(*doc, m_viewer.Selection().Selected(), m_viewer.Palette(),
                           [&](std::uint64_t k) -> const Cell& { return cells.Get(*doc, k); }, error);
    if (!png) {
        if (!error.empty()) Tell(error, MB_ICONWARNING | MB_OK);
        return;
    }
    // The same picture as a DIB of 8 bits, for the programs that read no PNG.
    picture::PngPicture picture;
    std::string why;
    picture::ReadPng(*png, {}, picture, why);
    const CClipboardOpen clipboard(m_hwnd);
    if (!clipboard.Opened()) return;
    ::EmptyClipboard();
    // Each block is the clipboard's once it takes it.
    if (CScopedGlobal bytes(::GlobalAlloc(GMEM_MOVEABLE, png->size())); bytes.Valid()) {
        if (const CLocked<std::uint8_t> to(bytes); to.Get()) std::memcpy(to.Get(), png->data(), png->size());
        if (::SetClipboardData(::RegisterClipboardFormatW(kPngClipboardFormat), bytes)) bytes.Release();
    }
    if (!picture.colour && picture.samples.size() == std::size_t{picture.width} * picture.height)
        if (CScopedGlobal dib(DibOf(picture)); dib.Valid() && ::SetClipboardData(CF_DIB, dib)) dib.Release();
}

bool CViewerFrame::Paste(bool over) {
    if (!m_viewer.EditDoc()) return false;
    // Our own PNG bytes first, read by the same reader and rules as a file; then a DIB (as
    // another program put it there, or as Windows made it from the other kind), read into the
    // same kind of picture.
    const UINT png = ::RegisterClipboardFormatW(kPngClipboardFormat);
    picture::PngPicture picture;
    std::string first;  // why the first kind there was refused
    bool read = false;
    for (const UINT format : {png, static_cast<UINT>(CF_DIB), static_cast<UINT>(CF_DIBV5)}) {
        if (read || !::IsClipboardFormatAvailable(format)) continue;
        std::vector<std::uint8_t> bytes;
        {
            const CClipboardOpen clipboard(m_hwnd);
            if (!clipboard.Opened()) continue;
            // The clipboard's own block: locked while it is copied, never freed here.
            if (const HANDLE data = ::GetClipboardData(format)) {
                const SIZE_T size = ::GlobalSize(data);
                if (const CLocked<const std::uint8_t> p(data); p.Get()) bytes.assign(p.Get(), p.Get() + size);
            }
        }
        std::string why;
        read = format == png ? picture::ReadPng(bytes, {}, picture, why) : picture::ReadDib(bytes, picture, why);
        if (!read && first.empty()) first = why;
    }
    if (!read) {
        if (!first.empty()) Tell("the clipboard: " + first, MB_ICONWARNING | MB_OK);
        return false;
    }
    // On the image drawn on with the Select tool: a piece that floats.
    if (!over && m_viewer.PastesPiece()) {
        const bool floated = Taken("the clipboard", picture, [&](std::optional<picture::ColourOptions> options) {
                                 return m_viewer.PastePiece(picture, options);
                             }).has_value();
        ViewChanged();  // the Select tool chosen, the piece drawn
        UpdateToolbar();
        return floated;
    }
    auto images = ImagesOf("the clipboard", picture);
    if (!images) return false;
    const bool done = over ? images->size() == 1 && m_viewer.Replace(m_viewer.Selection().Current(), std::move(images->front()))
                           : m_viewer.Insert(m_viewer.InsertPlace(), std::move(*images));
    if (done) AfterEdit();
    return done;
}

std::string CViewerFrame::Launch(const std::string& path, const std::string& command, bool offerPreferences) {
    const std::wstring file = Widen(path);
    std::string why;
    if (command.empty()) {
        // The program Windows edits PNG files with, or opens them with.
        for (const wchar_t* verb : {L"edit", L"open"}) {
            SHELLEXECUTEINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
            info.hwnd = m_hwnd;
            info.lpVerb = verb;
            info.lpFile = file.c_str();
            info.nShow = SW_SHOWNORMAL;
            if (::ShellExecuteExW(&info)) return {};
        }
        why = FileName(path) + ": no program to edit PNG files is set up";
    } else {
        // The command's words as the core reads them, %f the path (or the path added at its
        // end), started as a program with each word quoted so that it comes back whole: no
        // shell reads it.
        std::wstring line = Widen(WindowsCommandLine(PaintCommandWords(command, path)));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            // Not waited for: its handles go at once.
            const CScopedHandle thread(process.hThread), started(process.hProcess);
            return {};
        }
        why = command + ": cannot be started";
    }
    if (offerPreferences && Ask(PaintProgramQuestion(why)) == kOpenPreferences) PreferencesDialog();
    return why;
}

bool CViewerFrame::MakePaintDir() {
    if (!m_paintDir.empty()) return true;
    // A folder of our own under the user's temporary folder, under a name no other has.
    wchar_t temp[MAX_PATH + 1] = L"";
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && n > 0 && m_paintDir.empty(); ++attempt) {
        const std::wstring dir = std::wstring(temp, n) + L"zelview-" + std::to_wstring(seed());
        if (::CreateDirectoryW(dir.c_str(), nullptr)) m_paintDir = dir;
    }
    if (m_paintDir.empty()) return false;
    m_paintWatch.Start(m_paintDir, m_hwnd, kFolderChanged, kPaintFolder);
    ::SetTimer(m_hwnd, kPaintTimer, kPaintTick, nullptr);
    return true;
}

std::string CViewerFrame::PaintSample() {
    if (!MakePaintDir()) return {};
    const std::string path = Narrow(m_paintDir) + "\\zelview-sample.png";
    std::vector<std::uint8_t> indices(256);
    for (unsigned i = 0; i < 256; ++i) indices[i] = static_cast<std::uint8_t>(i);
    return convert::ReplaceWithPng(path, indices, 16, 16, m_viewer.Palette(), false) ? path : std::string();
}

std::optional<std::string> CViewerFrame::EditInPaintProgram() {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || edit->Count() == 0) return std::nullopt;
    if (!MakePaintDir()) {
        Tell("Edit in Paint Program: no folder for the picture can be made", MB_ICONWARNING | MB_OK);
        return std::nullopt;
    }
    std::string error;
    const auto written = PaintOut(m_viewer, Narrow(m_paintDir), m_viewer.Selection().Current(), error);
    if (!written) {
        Tell(error, MB_ICONWARNING | MB_OK);
        return std::nullopt;
    }
    Launch(*written, m_settings.PaintCommand());
    return written;
}

void CViewerFrame::TakeBackPaintSaves() {
    if (m_paintDir.empty() || m_viewer.Busy()) return;
    for (const std::string& path : m_viewer.PaintLoop().Files()) {
        const auto save = PaintSaveOf(m_viewer, path);
        if (!save) continue;
        auto images = ImagesOf(FileName(path), save->picture);
        const auto* edit = m_viewer.EditDoc();
        if (!images || images->size() != 1 || !edit || save->image >= edit->Count()) continue;
        if (m_viewer.Replace(save->image, std::move(images->front()))) AfterEdit();
    }
}

void CViewerFrame::EndPaintEdits() {
    m_paintWatch.Stop();
    if (m_hwnd) ::KillTimer(m_hwnd, kPaintTimer);
    m_viewer.PaintLoop().Clear();
    if (!m_paintDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_paintDir, ec);  // the folder and the pictures in it
        m_paintDir.clear();
    }
}

}  // namespace zelview::win32
