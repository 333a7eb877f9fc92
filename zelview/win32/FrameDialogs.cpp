// zelview.exe's dialogs of fields: New Bank, Replace Index, Resize Canvas, Open Raw Series,
// Export All, Preferences, the offer to remap.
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
#include "picture/ImageOps.h"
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

// The offer to remap's choices: a dither, its amount in per cent, a list of indices.
std::optional<picture::ColourOptions> RemapChoices(const std::vector<std::string>& values, std::string& problem) {
    // The values come in the order of AskRemap's fields: dither, amount, reserved indices.
    // `problem` must be empty on entry, because text in it is what marks a refusal below.
    picture::ColourOptions options = picture::RemapOptions(DitherOf(values[0]));
    const auto amount = Number(values[1], 0, 100);
    // A bad amount skips the list, so the words for it are not overwritten by those for the
    // indices.
    if (!amount) problem = "Amount is a whole number from 0 to 100";
    else if (!values[2].empty()) {
        if (const auto reserved = picture::ParseIndexList(values[2], problem)) options.reserved = *reserved;
    }
    if (!problem.empty()) return std::nullopt;
    // Per cent becomes a fraction, 75 giving 0.75. A missing amount has already returned through
    // `problem`.
    options.amount = static_cast<float>(*amount) / 100.0f;
    return options;
}

// The start value is turned into text because answers come back as text too. Callers give Number
// the same range when they read the answer, so the two must be changed together.
Field NumberField(const std::string& label, std::int64_t value, std::int64_t low, std::int64_t high) {
    Field f{label, std::to_string(value)};
    f.kind = FieldKind::kNumber;
    f.low = low;
    f.high = high;
    return f;
}

}  // namespace

// Returns the answers in the order of `fields`, or nothing on cancel. When askFields is set it
// takes the dialog's place, and the loop below does the checking. `fields` is a copy, since a
// refused round writes its answers into it.
std::optional<std::vector<std::string>> CViewerFrame::Fields(const std::string& title, std::vector<Field> fields, const FormExtras& extras) {
    if (!askFields) return AskFields(m_hwnd, title, fields, extras);
    // As the dialog does: a refusal said, and the fields asked again as they were answered.
    for (;;) {
        auto got = askFields(title, fields);
        // Worked out before the check, so lastPreview also tells what a refused answer looked
        // like; a cancel clears it.
        lastPreview = got && extras.preview ? extras.preview(*got) : std::nullopt;
        if (!got) return got;
        const auto refused = RefusalOf(fields, extras, *got);
        if (!refused) return got;
        Tell(title + ": " + refused->words, MB_ICONWARNING | MB_OK);
        // The shorter of the two lists bounds the copy, so fields without an answer keep their
        // value.
        for (std::size_t i = 0; i < fields.size() && i < got->size(); ++i) fields[i].value = (*got)[i];
    }
}

// Builds both sides as four bytes a pixel, red, green, blue and alpha, at the size of the bank's
// images and not of `before`. Without an edited bank the preview is empty.
Preview CViewerFrame::PreviewOfImages(const picture::PngPicture& before, const bank::Pixels& after) const {
    const auto* edit = m_viewer.EditDoc();
    Preview p;
    if (!edit) return p;
    p.width = edit->Model().Width();
    p.height = edit->Model().Height();
    const picture::Palette shown = m_viewer.ShownPalette();
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            // A smaller picture is filled out with clear pixels and a larger one is cut at the
            // right and bottom. The rows differ in length: with `before` 20 wide and the bank 32,
            // pixel (3, 2) is at 2 * 20 + 3 = 43 in `before` and at 2 * 32 + 3 = 67 in `after`.
            const bool inside = x < before.width && y < before.height;
            const std::size_t at = std::size_t{y} * before.width + x;
            if (!inside) {
                p.before.insert(p.before.end(), {0, 0, 0, 0});
            } else if (before.colour) {
                p.before.insert(p.before.end(), &before.samples[4 * at], &before.samples[4 * at] + 4);
            } else {
                // Without colour a sample is an entry number: entry 5 takes its colour from bytes
                // 15 to 17 and its alpha from byte 5.
                const std::size_t e = before.samples[at];
                p.before.insert(p.before.end(), {before.colours[3 * e], before.colours[3 * e + 1], before.colours[3 * e + 2], before.alpha[e]});
            }
            // An empty `after` is shown as index 0 throughout; otherwise it must hold an index for
            // each pixel of the bank's size. Index 0 is drawn clear, the others opaque.
            const std::size_t i = after.empty() ? 0 : after[std::size_t{y} * p.width + x];
            p.after.insert(p.after.end(), {shown[3 * i], shown[3 * i + 1], shown[3 * i + 2], static_cast<std::uint8_t>(i == 0 ? 0 : 255)});
        }
    return p;
}

// Preview, check and result all go through RemapChoices, so what the user sees is made from the
// same options as those returned.
std::optional<picture::ColourOptions> CViewerFrame::AskRemap(const std::string& said, const picture::PngPicture& picture) {
    FormExtras extras;
    extras.note = said + "\n\nTake the nearest palette colour for each colour the palette lacks?";
    extras.preview = [&](const std::vector<std::string>& values) -> std::optional<Preview> {
        std::string problem;
        const auto options = RemapChoices(values, problem);
        // An answer that cannot be read gives a preview of no size that carries the words; one
        // that can be read but yields no image gives no preview at all.
        if (!options) return Preview{0, 0, {}, {}, problem};
        const CViewer::PictureImages got = m_viewer.ImagesOf(picture, options);
        if (got.images.empty()) return std::nullopt;
        // A picture may yield several images; the first stands for them.
        return PreviewOfImages(picture, got.images.front());
    };
    extras.check = [](const std::vector<std::string>& values) -> std::optional<Refusal> {
        std::string problem;
        if (RemapChoices(values, problem)) return std::nullopt;
        return Refusal{problem, 2};
    };
    Field dither{"Dither:", DitherChoices().front(), FieldKind::kChoice, DitherChoices()};
    const auto got = Fields("Take the Nearest Colours",
                            {dither, NumberField("Amount (%):", 100, 0, 100), {"Reserved indices (e.g. 240-255,7):", ""}}, extras);
    if (!got) return std::nullopt;
    std::string problem;
    return RemapChoices(*got, problem);
}

void CViewerFrame::NewBankDialog() {
    const auto got = Fields("New Bank", {NumberField("Width:", 32, 1, zel::kMaxImageSide), NumberField("Height:", 32, 1, zel::kMaxImageSide)});
    if (!got) return;
    const auto w = Number((*got)[0], 1, zel::kMaxImageSide), h = Number((*got)[1], 1, zel::kMaxImageSide);
    if (!w || !h) return;
    std::string error;
    auto doc = CEditDocument::New(*w, *h, error);
    if (!doc) {
        Tell("New Bank: " + error, MB_ICONWARNING | MB_OK);
        return;
    }
    // With nothing to keep, the bank counts as opened anew, which also ends the edits out in a
    // paint program.
    ShowDocument(std::move(doc), std::nullopt);
}

void CViewerFrame::ReplaceIndexDialog() {
    // The primary colour is the one written, as in a paint program's replace.
    const auto got = Fields("Replace Index", {NumberField("Replace index:", m_viewer.Drawing().Colour(MouseButton::kRight), 0, 255),
                                              NumberField("With index:", m_viewer.Drawing().Colour(MouseButton::kLeft), 0, 255)});
    if (!got) return;
    const auto from = Number((*got)[0], 0, 255), to = Number((*got)[1], 0, 255);
    // When the core reports no change AfterEdit is skipped, so a running playback is not stopped
    // for nothing.
    if (from && to && m_viewer.ReplaceIndexInSelected(static_cast<std::uint8_t>(*from), static_cast<std::uint8_t>(*to))) AfterEdit();
}

void CViewerFrame::ResizeCanvasDialog() {
    const CEditDocument* doc = m_viewer.EditDoc();
    if (!doc) return;
    std::vector<std::string> anchors;
    // Kept in the order of Anchors(), because the place of the chosen name is used below as the
    // place of its anchor.
    for (const picture::AnchorName& a : picture::Anchors()) anchors.push_back(a.name);
    const auto got = Fields("Resize Canvas", {NumberField("Width:", doc->Model().Width(), 1, zel::kMaxImageSide),
                                              NumberField("Height:", doc->Model().Height(), 1, zel::kMaxImageSide),
                                              {"Anchor:", "Centre", FieldKind::kChoice, anchors}});
    if (!got) return;
    const auto w = Number((*got)[0], 1, zel::kMaxImageSide), h = Number((*got)[1], 1, zel::kMaxImageSide);
    const auto chosen = std::find(anchors.begin(), anchors.end(), (*got)[2]);
    // A name not in the list ends here, which also keeps the index into Anchors() in range.
    if (!w || !h || chosen == anchors.end()) return;
    std::string why;
    if (!m_viewer.ResizeCanvas(*w, *h, picture::Anchors()[static_cast<std::size_t>(chosen - anchors.begin())].anchor, why)) {
        Tell("Resize Canvas: " + why, MB_ICONWARNING | MB_OK);
        return;
    }
    AfterEdit();
}

void CViewerFrame::OpenRawDialog() {
    // Settled before the form opens, because ShowDocument at the end replaces the document without
    // asking.
    if (m_viewer.Busy() || !MaySetEditsAside()) return;
    const auto got = Fields("Open Raw Series", {{"Base name:", ""},
                                                NumberField("Width:", 32, 0, zel::kMaxImageSide),
                                                NumberField("Height:", 32, 0, zel::kMaxImageSide),
                                                NumberField("From:", 0, 0, tool::kMaxSeriesIndex),
                                                NumberField("To:", 0, 0, tool::kMaxSeriesIndex)});
    if (!got) return;
    const auto w = Number((*got)[1], 0, zel::kMaxImageSide), h = Number((*got)[2], 0, zel::kMaxImageSide);
    const auto from = Number((*got)[3], 0, tool::kMaxSeriesIndex), to = Number((*got)[4], 0, tool::kMaxSeriesIndex);
    if (!w || !h || !from || !to) return;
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
    // One dialog: the folder, and the base name in it.
    std::string folder, base = "img";
    // Ends with a valid base name or a cancel.
    for (;;) {
        if (askFolder) {
            const auto got = askFolder(base);
            if (!got) return;
            folder = got->first;
            base = got->second;
        } else {
            FileAsk request;
            request.kind = FileAsk::Kind::kFolder;
            request.title = L"Export All into";
            request.baseName = Widen(base);
            const auto paths = FileDialog(request, doc->Path());
            if (paths.empty()) return;
            folder = paths.front();
            // FileDialog takes the request by reference, so the name typed is read back from the
            // field that offered it.
            base = Narrow(*request.baseName);
        }
        if (base.size() <= tool::kMaxBaseName && tool::IsValidBaseName(base)) break;
        // Asked again, with the name as it was typed.
        Tell(base + ": Invalid file name (at most 4 letters, digits or _)", MB_ICONWARNING | MB_OK);
    }
    const std::string report = ExportAll(folder, base);
    if (!report.empty()) Tell(report, MB_ICONINFORMATION | MB_OK);
}

void CViewerFrame::PreferencesDialog() {
    // These labels are also the values of the choice: the field's options, `chosen` and the check
    // compare the same text, so a new wording must reach all of them.
    const std::string desktop = "Windows' own program for PNG files", own = "This command:";
    // An empty PaintCommand stands for Windows' own program. The typed text is stored apart from
    // it, so choosing Windows' program does not lose the command.
    Field program{"Edit in Paint Program opens the image in:", m_settings.PaintCommand().empty() ? desktop : own, FieldKind::kRadio,
                  {desktop, own}};
    Field command{"Command:", m_settings.PaintCommandText()};
    command.browse = [](HWND owner, const std::string&) -> std::optional<std::string> {
        // The buffer is read by the dialog as well as written, so it must begin empty to offer no
        // name.
        wchar_t file[MAX_PATH] = L"";
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrTitle = L"Paint Program";
        // Names and patterns alternate, each ended by a null; the literal's own terminator
        // supplies the second null that closes the list.
        ofn.lpstrFilter = L"Programs (*.exe)\0*.exe\0All files (*.*)\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
        if (!::GetOpenFileNameW(&ofn)) return std::nullopt;
        // Quoted because a path may hold spaces: C:\My Tools\p.exe becomes "C:\My Tools\p.exe" %f.
        return "\"" + Narrow(file) + "\" %f";
    };
    FormExtras extras;
    extras.note = "%f stands for the image's file, as one word whatever it holds; double quotes keep words together. No shell "
                  "runs the command. Without %f the file comes last.";
    const auto chosen = [own](const std::vector<std::string>& values) { return values[0] == own ? values[1] : std::string(); };
    // A sample image, opened the way chosen: the palette shown, each index once.
    extras.buttons.push_back({"Test", [this, chosen](HWND owner, const std::vector<std::string>& values) {
                                  // The test uses the values passed from the form and stores none
                                  // of them. Its messages belong to `owner`, so they appear over
                                  // the dialog and not behind it.
                                  const std::string sample = PaintSample();
                                  if (sample.empty()) {
                                      ::MessageBoxW(owner, L"Test: the sample image cannot be written", L"zelview", MB_ICONWARNING | MB_OK);
                                      return;
                                  }
                                  if (const std::string why = Launch(sample, chosen(values), false); !why.empty())
                                      ::MessageBoxW(owner, Widen("Test: " + why).c_str(), L"zelview", MB_ICONWARNING | MB_OK);
                              }});
    extras.check = [own](const std::vector<std::string>& values) -> std::optional<Refusal> {
        // Spaces and tabs alone count as empty. An empty command let through would be stored as
        // the sign for Windows' own program, against the choice made.
        if (values[0] == own && values[1].find_first_not_of(" \t") == std::string::npos) return Refusal{"the command is empty", 1};
        return std::nullopt;
    };
    const auto got = Fields("Preferences", {program, command, NumberField("Frames a second:", Fps(), 1, 60)}, extras);
    if (!got) return;
    // Read before anything is stored, so a number that fails leaves all the preferences as they
    // were.
    const auto fps = Number((*got)[2], 1, 60);
    if (!fps) return;
    m_settings.SetPaintCommand(chosen(*got));
    m_settings.SetPaintCommandText((*got)[1]);
    m_settings.SetFps(static_cast<int>(*fps));
    // The core holds the rate beside the settings and must be told too; ShowFps follows once both
    // agree.
    m_viewer.SetFps(static_cast<int>(*fps));
    ShowFps();
}

}  // namespace zelview::win32
