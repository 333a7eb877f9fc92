// zelview.exe's files: showing a document, opening, saving and watching it, the file dialogs,
// drops and inserted pictures, recent files, Repair.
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

void CViewerFrame::ShowDocument(std::unique_ptr<CDocument> doc, std::optional<std::uint64_t> keep) {
    const bool anew = !keep;
    StopPlayback();
    // The pictures out in a paint program belong to the bank shown until now.
    if (anew) EndPaintEdits();
    // The grid's size as it is now, for the zoom that fits.
    RECT r{};
    ::GetClientRect(m_grid.Handle(), &r);
    m_viewer.View().SetViewport(r.right, r.bottom);
    m_viewer.Show(std::move(doc), keep);
    Shown(keep);
}

void CViewerFrame::Shown(std::optional<std::uint64_t> keep) {
    UpdateToolbar();
    const bool anew = !keep;
    // A file opened anew is at the zoom the core chose: the one it was last seen at, or the
    // one that fits.
    m_grid.Reset(!anew);
    SetStatus(m_viewer.Document() ? m_viewer.Document()->Status() : std::string());
    ShowZoom();
    UpdateTitle();
    Watch();
}

bool CViewerFrame::Open(const std::string& path, bool readOnly) {
    if (m_viewer.Busy() || !MaySetEditsAside()) return false;
    std::string error;
    auto doc = CDocument::Open(path, error, readOnly);
    if (!doc) {
        Tell(FileName(path) + ": " + error, MB_ICONWARNING | MB_OK);
        return false;
    }
    // A PCX file is shown in its own colours: an edited palette is asked about first.
    if (doc->OwnPalette() && !m_viewer.MaySetPaletteAside(*this)) return false;
    if (const auto own = doc->OwnPalette()) {
        m_viewer.SetPalette(*own, path);
        m_paletteFile = picture::WholePalette(*own);
    }
    ShowDocument(std::move(doc), std::nullopt);
    RefreshPalette();
    RememberRecent(path);
    return true;
}

bool CViewerFrame::Repair(bool blank) {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy()) return false;
    const bank::CEditModel& model = edit->Model();
    std::vector<std::uint64_t> broken;
    if (!RunJob({"Checking", "images"}, [&](const tool::WorkControl& control) { broken = model.BrokenImages(control); })) return false;
    if (broken.empty()) {
        SetStatus("No image is broken: nothing to repair.");
        return false;
    }
    if (!m_viewer.Repair(broken, blank)) return false;
    AfterEdit();
    return true;
}

void CViewerFrame::RepairDialog() {
    const std::size_t answer = Ask(RepairQuestion());
    if (answer != kRepairCancel) Repair(answer == kKeepPlacesEmpty);
}

bool CViewerFrame::Save() {
    auto* edit = m_viewer.EditDoc();
    if (!edit) return false;
    if (edit->Model().Path().empty()) {
        const std::string path = Dialog(zelview::FileDialog::kSaveBank, L"Save Bank", "", true);
        return !path.empty() && SaveAs(path);
    }
    return SaveAs(edit->Model().Path());
}

bool CViewerFrame::SaveAs(const std::string& path) {
    auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy()) return false;
    std::string error;
    // The core's save, on the job's thread with the progress window and Cancel: written, put
    // in place, and opened again from a new place.
    bool moved = false;
    const CViewer::Saved saved = m_viewer.SaveTo(path, Runner(), [this](const Question& q) { return Ask(q); }, error, &moved);
    if (saved == CViewer::Saved::kRefused && !m_closeAfterJob) Tell(error, MB_ICONWARNING | MB_OK);
    if (moved) {
        RememberRecent(path);
        Shown(m_viewer.Selection().Current());
    }
    // Our own save is no other program's.
    Watch();
    UpdateTitle();
    return saved == CViewer::Saved::kWritten;
}

void CViewerFrame::Unwatch() {
    m_fileWatch.Stop();
    m_stamp.reset();
    if (m_hwnd) ::KillTimer(m_hwnd, kWatchTimer);
}

void CViewerFrame::Watch() {
    Unwatch();
    const CDocument* doc = m_viewer.Document();
    if (!doc || doc->Path().empty() || doc->GetKind() == Kind::RawSeries) return;
    m_stamp = tool::StampOf(doc->Path());
    if (!m_stamp) return;
    const std::filesystem::path path = tool::PathFromUtf8(doc->Path());
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    m_fileWatch.Start(folder.native(), m_hwnd, kFolderChanged, kShownFolder);
}

void CViewerFrame::Reload() {
    const CDocument* doc = m_viewer.Document();
    if (!doc || !m_stamp) return;
    // A job reads it: looked at again a moment later.
    if (m_viewer.Busy()) {
        ::SetTimer(m_hwnd, kWatchTimer, kWatchTick, nullptr);
        return;
    }
    const auto now = tool::StampOf(doc->Path());
    if (!now || *now == *m_stamp) return;  // gone for now, or unchanged
    m_stamp = now;
    // The core decides: with edits pending the user's answer, else the file opened again.
    if (m_viewer.Rewritten([this](const Question& q) { return Ask(q); }) != CViewer::OnRewrite::kReload) {
        // The cells from the version kept, not from what the file holds now.
        m_grid.Reset(true);
        return;
    }
    std::string error;
    auto again = m_viewer.Reopened(error);
    if (!again) return;  // a writer between its steps: the next change is looked at again
    ShowDocument(std::move(again), m_viewer.Selection().Current());
}

void CViewerFrame::AfterEdit() {
    UpdateToolbar();
    StopPlayback();
    // A step that moved the bank to another palette, undone or done again, brings its
    // palette with it.
    if (m_viewer.Palette() != m_paletteFile.colours || m_viewer.PaletteEntries() != m_paletteFile.count) {
        m_paletteFile = picture::WholePalette(m_viewer.Palette(), m_viewer.PaletteEntries());
        RefreshPalette();
    }
    m_grid.Reset(true);
    m_grid.ScrollToCurrent();
    if (m_viewer.Document()) SetStatus(m_viewer.Document()->Status());
    UpdateTitle();
}

std::vector<std::string> CViewerFrame::FileDialog(FileAsk& request, const std::string& about) {
    request.folder = Widen(StartFolder(about));
    bool failed = false;
    const std::vector<std::wstring> chosen = AskFile(m_hwnd, request, &failed);
    if (failed) Tell(Narrow(request.title) + ": the system's file dialog cannot be opened", MB_ICONWARNING | MB_OK);
    std::vector<std::string> paths;
    for (const std::wstring& path : chosen) paths.push_back(Narrow(path));
    return paths;
}

std::vector<FileFilter> CViewerFrame::FilterOf(zelview::FileDialog kind) {
    std::vector<FileFilter> filters;
    for (const FileKind& k : KindsOf(kind)) {
        std::wstring patterns;
        for (const std::string& p : k.patterns) patterns += (patterns.empty() ? L"" : L";") + Widen(p == "*" ? std::string("*.*") : p);
        filters.push_back({Widen(k.name) + L" (" + patterns + L")", patterns});
    }
    return filters;
}

std::string CViewerFrame::Dialog(zelview::FileDialog kind, const wchar_t* title, const std::string& about, bool offerName,
                                 bool* readOnly) {
    if (askPath) return askPath(kind);
    FileAsk request;
    request.extension = Widen(ExtensionOf(kind));
    if (!request.extension.empty() && request.extension.front() == L'.') request.extension.erase(0, 1);
    request.kind = request.extension.empty() ? FileAsk::Kind::kOpen : FileAsk::Kind::kSave;
    request.title = title;
    request.filters = FilterOf(kind);
    if (offerName) request.name = Widen(OfferedName(about, ExtensionOf(kind)));
    // The Open dialog's "Open as read-only" box only where the caller reads it.
    if (readOnly) request.readOnly = *readOnly;
    const auto paths = FileDialog(request, about);
    if (readOnly && request.readOnly) *readOnly = *request.readOnly;
    return paths.empty() ? std::string() : paths.front();
}

void CViewerFrame::Dropped(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        ::DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        files.push_back(Narrow(name));
    }
    POINT at{};
    ::DragQueryPoint(drop, &at);
    ::DragFinish(drop);
    // Where they go is the core's: PNG files after the image under the pointer (Shift: over
    // it), anything else opened.
    ::MapWindowPoints(m_hwnd, m_grid.Handle(), &at, 1);
    const auto point = m_grid.At(at.x, at.y);
    const auto plan = m_viewer.DropOf(files, point ? std::optional(point->cell) : std::nullopt, ::GetKeyState(VK_SHIFT) < 0);
    if (plan.kind == CViewer::DropPlan::Kind::kOpen) Open(plan.open);
    if (plan.kind != CViewer::DropPlan::Kind::kInsert && plan.kind != CViewer::DropPlan::Kind::kReplace) return;
    if (auto images = ImagesOfFiles(files); images && m_viewer.Place(plan, std::move(*images))) AfterEdit();
}

std::optional<std::vector<bank::Pixels>> CViewerFrame::ImagesOfFiles(const std::vector<std::string>& paths) {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy()) return std::nullopt;
    // The core reads them on the job's thread, with the progress window and Cancel, and asks
    // for the remap once; this window words what came of it.
    CViewer::FilesIn got = m_viewer.ImagesOfFiles(
        paths, Runner(),
        [&](std::size_t file, const CViewer::PictureImages& colours, const picture::PngPicture& picture) {
            return AskRemap(FileName(paths[file]) + ": " + colours.report.error + " (the choice is for every file)", picture);
        });
    if (got.noted) {
        if (const std::string notes = NotesText(FileName(paths[*got.noted]), got.notes.notes); !notes.empty()) SetStatus(notes);
    }
    if (got.end == CViewer::FilesIn::End::kImages) return std::move(got.images);
    if (got.end != CViewer::FilesIn::End::kRefused) return std::nullopt;
    const std::string name = FileName(paths[got.refused]);
    if (!got.why.empty()) Tell(name + ": " + got.why, MB_ICONWARNING | MB_OK);
    else if (got.colours.wrongSize)
        Tell(name + ": " + WrongSizeText(got.colours.width, got.colours.height, edit->Model().Width(), edit->Model().Height()),
             MB_ICONWARNING | MB_OK);
    else Tell(name + ": " + got.colours.report.error, MB_ICONWARNING | MB_OK);
    return std::nullopt;
}

void CViewerFrame::InsertImagesDialog() {
    if (!m_viewer.EditDoc()) return;
    std::vector<std::string> files;
    if (askPath) {
        if (std::string path = askPath(zelview::FileDialog::kInsertImages); !path.empty()) files.push_back(std::move(path));
    } else {
        FileAsk request;
        request.kind = FileAsk::Kind::kOpenMany;
        request.title = L"Insert Images";
        request.filters = FilterOf(zelview::FileDialog::kInsertImages);
        files = FileDialog(request, m_viewer.Document() ? m_viewer.Document()->Path() : std::string());
    }
    if (files.empty()) return;
    SortByNumber(files);
    auto images = ImagesOfFiles(files);
    if (images && m_viewer.Insert(m_viewer.InsertPlace(), std::move(*images))) AfterEdit();
}

std::string CViewerFrame::AbsolutePath(const std::string& path) {
    std::error_code ec;
    return tool::Utf8FromPath(std::filesystem::absolute(tool::PathFromUtf8(path), ec));
}

std::vector<std::string> CViewerFrame::Recent() const { return m_settings.Recent(); }

void CViewerFrame::RememberRecent(const std::string& path) {
    m_settings.AddRecent(path);
}

std::optional<std::vector<bank::Pixels>> CViewerFrame::ImagesOf(const std::string& name, const picture::PngPicture& picture) {
    return Taken(name, picture, [&](std::optional<picture::ColourOptions> options) { return m_viewer.ImagesOf(picture, options); });
}

std::optional<std::vector<bank::Pixels>> CViewerFrame::Taken(const std::string& name, const picture::PngPicture& picture,
                                                             const std::function<CViewer::PictureImages(std::optional<picture::ColourOptions>)>& give) {
    const auto* edit = m_viewer.EditDoc();
    if (!edit || m_viewer.Busy()) return std::nullopt;
    CViewer::PictureImages got = give(std::nullopt);
    // Colours the palette lacks are taken to their nearest only when the user says so.
    if (got.images.empty() && !got.wrongSize && got.remapWouldTake) {
        const auto options = AskRemap(name + ": " + got.report.error, picture);
        if (!options) return std::nullopt;
        got = give(options);
    }
    if (const std::string notes = NotesText(name, got.report.notes); !notes.empty()) SetStatus(notes);
    if (got.wrongSize) {
        Tell(name + ": " + WrongSizeText(got.width, got.height, edit->Model().Width(), edit->Model().Height()), MB_ICONWARNING | MB_OK);
        return std::nullopt;
    }
    if (got.images.empty()) {
        Tell(name + ": " + got.report.error, MB_ICONWARNING | MB_OK);
        return std::nullopt;
    }
    return std::move(got.images);
}

}  // namespace zelview::win32
