/*
 * Carries out the viewer's commands and edits on the document shown, and keeps selection, view and
 * palette in line with it. An edit saves the selection, has the edit model make its step, and
 * passes the outcome to Stepped or StepImage. Stepped refreshes the document and view, selects
 * what changed and records the selection in m_steps, whose places match the model's steps; Undo
 * and Redo read it back from there. Without a bank open for editing, the palette's own steps are
 * undone instead. Edits refuse while a job runs, since the job reads the same document.
 */
#include "zelview/core/Viewer.h"

#include <utility>

#include "convert/Sheet.h"
#include "io/Utf8Path.h"

namespace zelview {

// What refers to the old document (playback, paint loop, rectangle, steps, usage counts) is
// dropped before the move into m_doc destroys it. The selection is reset to the new count before
// the view gets the document, because the view is built on that selection. The palette itself
// stays, but its earlier edits can no longer be undone.
bool CViewer::Show(std::unique_ptr<CDocument> doc, std::optional<std::uint64_t> keep) {
    if (Busy()) return false;
    m_playback.Stop();
    m_paint.Clear();
    m_marquee.Clear();
    m_steps.clear();
    m_paletteSteps.clear();
    m_paletteDone = 0;
    m_usage.reset();
    m_doc = std::move(doc);
    if (m_doc && m_doc->GetKind() == Kind::Png) m_doc->SetColours(m_palette, PaletteName());
    m_selection.Reset(m_doc ? m_doc->Count() : 0, keep);
    m_view.SetDocument(m_doc.get(), keep.has_value());
    // A file opened anew: at the zoom it was last seen at, or the one that fits.
    if (m_doc && !keep) {
        // A document without a path has no remembered zoom to look up, so it gets the one that
        // fits. With `keep` this is skipped and the zoom stays the user's.
        const auto seen = m_settings && !m_doc->Path().empty() ? m_settings->ZoomOf(m_doc->Path()) : std::nullopt;
        m_view.SetZoom(seen ? *seen : m_view.FitZoom());
    }
    return true;
}

bool CViewer::SetZoom(int zoom) {
    if (!m_view.SetZoom(zoom)) return false;
    KeepZoom();
    return true;
}

// In the grid the zoom goes through SetZoom and is remembered for the file; the zoom of one image
// large is not.
bool CViewer::WheelZoom(int steps, std::int64_t x, std::int64_t y) {
    if (m_view.Large()) {
        // Sampled to fit, the first step in is 100 %.
        const int zoom = m_view.Layout().zoom;
        // A layout zoom of 0 means sampled to fit, where a step out is refused. From 0 one step in
        // gives 1; from 2, three steps out give max(1, -1) = 1.
        return m_view.LargeZooms() && (zoom > 0 || steps > 0) && m_view.SetLargeZoom(std::max(1, zoom + steps), std::pair{x, y});
    }
    return SetZoom(m_view.Zoom() + steps);
}

void CViewer::KeepZoom() {
    // The zoom is read back from the view, so what is kept is what the view took, not what was
    // asked for.
    if (m_settings && m_doc && !m_doc->Path().empty()) m_settings->RememberZoom(m_doc->Path(), m_view.Zoom());
}

bool CViewer::SetPalette(const picture::Palette& palette, const std::string& source, std::size_t entries) {
    return SetPaletteFile(picture::WholePalette(palette, entries), source);
}

Question CViewer::CloseQuestion() const { return CloseDuringJobQuestion(m_job.ProgressText()); }

namespace {
// The commands that change nothing a job reads, so can run while one does.
bool RunsDuringJob(CommandId id) {
    // A command not listed is refused during a job, so a new one has to be added here on purpose,
    // and only if it leaves alone what a job reads.
    switch (id) {
        case CommandId::kZoomIn:
        case CommandId::kZoomOut:
        case CommandId::kActualSize:
        case CommandId::kZoomToFit:
        case CommandId::kPixelGrid:
        case CommandId::kIndexZeroAsColour:
        case CommandId::kCycleColours:
        case CommandId::kHelp:
        case CommandId::kAbout:
        case CommandId::kQuit: return true;
        default: return false;
    }
}
}  // namespace

std::string CViewer::PaletteName() const {
    return m_paletteSource.empty() ? "the grayscale ramp" : tool::Utf8FromPath(tool::PathFromUtf8(m_paletteSource).filename());
}

bool CViewer::CanRun(CommandId id) const {
    // The job's test comes first, so the cases below need not think of it. Run relies on this too:
    // it calls CanRun before it touches the model.
    if (Busy() && !RunsDuringJob(id)) return false;
    const CEditDocument* doc = EditDoc();
    switch (id) {
        // A floating piece counts as something to undo even with no step in the model, because
        // Undo then puts the piece back. Without a bank for editing, m_paletteDone tells how many
        // of the palette's steps are in effect.
        case CommandId::kUndo: return doc ? m_marquee.Floating() || doc->Model().CanUndo() : m_paletteDone > 0;
        case CommandId::kRedo: return doc ? doc->Model().CanRedo() : m_paletteDone < m_paletteSteps.size();
        case CommandId::kSavePalette: return PaletteModified() || m_paletteSource.empty();
        case CommandId::kSortLightness:
        case CommandId::kSortHue:
        case CommandId::kSortUse:
        // Sorting needs pictures that can follow their colours; a swap may also be made in the
        // palette alone, so it is allowed either way.
        case CommandId::kSwapEntries: return PictureFollows() || id == CommandId::kSwapEntries;
        // What works on the document shown needs one.
        case CommandId::kExportSelected:
        case CommandId::kExportAll:
        case CommandId::kExportAnimation:
        case CommandId::kProperties:
        case CommandId::kClose:
        case CommandId::kZoomIn:
        case CommandId::kZoomOut:
        case CommandId::kActualSize:
        case CommandId::kZoomToFit:
        case CommandId::kPlay: return m_doc != nullptr;
        default: return !CommandOf(id).editing || doc;
    }
}

// The order of the tests follows Undo's own: the floating piece first, then the model's step, then
// the palette's. Otherwise the menu would name a step other than the one taken back. With 3
// palette steps of which 2 are in effect, Undo names m_paletteSteps[1] and Redo m_paletteSteps[2].
std::string CViewer::TextOf(CommandId id) const {
    const CEditDocument* doc = EditDoc();
    const std::string text = CommandOf(id).text;
    if (id == CommandId::kUndo && doc && m_marquee.Floating()) return text + " " + m_marquee.StepName();
    if (id == CommandId::kUndo && doc && doc->Model().CanUndo()) return text + " " + doc->Model().UndoName();
    if (id == CommandId::kRedo && doc && doc->Model().CanRedo()) return text + " " + doc->Model().RedoName();
    if (id == CommandId::kUndo && !doc && m_paletteDone > 0) return text + " " + m_paletteSteps[m_paletteDone - 1].name;
    if (id == CommandId::kRedo && !doc && m_paletteDone < m_paletteSteps.size()) return text + " " + m_paletteSteps[m_paletteDone].name;
    if (id == CommandId::kPlay && m_playback.Playing()) return "&Pause";
    return text;
}

bool CViewer::Run(CommandId id) {
    if (!CanRun(id)) return false;
    CEditDocument* doc = EditDoc();
    // Both are taken before the model changes, since afterwards the same numbers may mean other
    // images.
    const auto before = m_selection.Save();
    const auto sel = m_selection.Selected();
    switch (id) {
        case CommandId::kUndo: return Undo();
        case CommandId::kRedo: return Redo();
        case CommandId::kSelectAll:
            m_selection.SelectAll();
            return m_selection.Count() > 0;
        case CommandId::kDelete:
            if (!doc || sel.empty()) return false;
            // The image that moves up into the first gap becomes the selection; Stepped clamps the
            // place when the end was deleted.
            return Stepped(doc->Model().DeleteSome(sel), before, sel.front(), sel.front());
        case CommandId::kDuplicate:
            if (!doc || !m_selection.Contiguous()) return false;
            // The copies are selected, not the originals: with 3 to 5 selected, 5 + 1 = 6 to 5 + 3
            // = 8.
            return Stepped(doc->Model().Duplicate(sel.front(), sel.back()), before, sel.back() + 1, sel.back() + sel.size());
        case CommandId::kMoveEarlier: return MoveSelected(false);
        case CommandId::kMoveLater: return MoveSelected(true);
        default: return false;
    }
}

bool CViewer::MoveSelected(bool later) {
    if (Busy()) return false;
    CEditDocument* doc = EditDoc();
    if (!doc || !m_selection.Contiguous()) return false;
    const auto sel = m_selection.Selected();
    const std::uint64_t from = sel.front(), to = sel.back();
    if (later ? to + 1 >= doc->Count() : from == 0) return false;
    const auto before = m_selection.Save();
    // The model's target is a gap in the numbering before the move, so going later by one means
    // the gap after the next image. Images 3 to 5 moved later go to gap 7 and end up at 4 to 6;
    // moved earlier they go to gap 2 and end up at 2 to 4.
    return Stepped(doc->Model().Move(from, to, later ? to + 2 : from - 1), before, later ? from + 1 : from - 1,
                   later ? to + 1 : to - 1);
}

bool CViewer::MoveSelectionOnto(std::uint64_t target) {
    if (Busy()) return false;
    CEditDocument* doc = EditDoc();
    if (!doc || !m_selection.Contiguous()) return false;
    const auto sel = m_selection.Selected();
    const std::uint64_t n = sel.size();
    const bool earlier = target < sel.front();
    const auto before = m_selection.Save();
    // Dropped on a later image, the block ends where the target stood, as the images between close
    // up. Images 2 to 4 dropped on 7 go to gap 8 and land on 5 to 7; dropped on 1 they land on 1
    // to 3.
    return Stepped(doc->Model().Move(sel.front(), sel.back(), earlier ? target : target + 1), before,
                   earlier ? target : target + 1 - n, earlier ? target + n - 1 : target);
}

CViewer::PictureImages CViewer::ImagesOf(const picture::PngPicture& picture,
                                         std::optional<picture::ColourOptions> options) const {
    const CEditDocument* doc = EditDoc();
    if (!doc) return {};
    return ImagesOf(picture, m_palette, m_paletteEntries, PaletteName(), doc->Model().Width(), doc->Model().Height(), options);
}

// Static and fed by its arguments alone, so that a job's thread can call it without reading the
// viewer's members. Refusals come back in the result: a refusal by colour leaves `images` empty
// with the report filled, a wrong size sets wrongSize.
CViewer::PictureImages CViewer::ImagesOf(const picture::PngPicture& picture, const picture::Palette& palette,
                                         std::size_t entries, const std::string& paletteName, std::uint32_t w,
                                         std::uint32_t h, std::optional<picture::ColourOptions> options) {
    PictureImages out;
    const auto give = [&](const picture::ColourOptions& with, picture::IndexedImage& image, picture::ColourReport& report) {
        picture::CColourRules rules(palette, entries, paletteName, false, with);
        return rules.GiveIndices(picture, image, report);
    };
    picture::IndexedImage image;
    if (!give(options.value_or(picture::ColourOptions{}), image, out.report)) {
        picture::IndexedImage remapped;
        picture::ColourReport again;
        // With no options chosen yet, the remap is tried just to learn whether offering it makes
        // sense; its image and report are thrown away.
        out.remapWouldTake = !options && give(picture::RemapOptions(), remapped, again);
        return out;
    }
    out.width = image.width;
    out.height = image.height;
    if (image.width == w && image.height == h) {
        out.images.push_back(std::move(image.pixels));
    } else if (w > 0 && image.height == h && image.width % w == 0) {
        const convert::CSheet sheet(image.width / w, w, h);
        for (std::uint32_t c = 0; c < image.width / w; ++c) {
            bank::Pixels cell(std::size_t{w} * h);
            sheet.Cut(image.pixels, c, cell);
            out.images.push_back(std::move(cell));
        }
    } else {
        out.wrongSize = true;
    }
    return out;
}

std::uint64_t CViewer::InsertPlace() const {
    const auto sel = m_selection.Selected();
    // After the last image selected, even when the selection has gaps: with 2 and 5 selected the
    // place is 6.
    return sel.empty() ? (m_doc ? m_doc->Count() : 0) : sel.back() + 1;
}

bool CViewer::Insert(std::uint64_t at, std::vector<bank::Pixels> images) {
    if (Busy()) return false;
    CEditDocument* doc = EditDoc();
    if (!doc || images.empty()) return false;
    // Counted before the move below hands the images over. Three images put in at 4 are then
    // selected as 4 to 6.
    const std::size_t n = images.size();
    const auto before = m_selection.Save();
    return Stepped(doc->Model().Insert(at, std::move(images)), before, at, at + n - 1);
}

bool CViewer::Replace(std::uint64_t k, bank::Pixels pixels) {
    if (Busy()) return false;
    CEditDocument* doc = EditDoc();
    if (!doc) return false;
    const auto before = m_selection.Save();
    return Stepped(doc->Model().Replace(k, std::move(pixels)), before, k, k);
}

// The stroke works on a copy of the image's pixels, and the model gets its step when the stroke
// ends. With the Select tool the press goes to the rectangle instead, unless Alt is held, which
// leaves it to the drawing.
bool CViewer::BeginStroke(std::uint64_t k, std::int64_t x, std::int64_t y, MouseButton b, DrawKeys keys) {
    CEditDocument* doc = EditDoc();
    if (Busy() || !doc || k >= doc->Count()) return false;
    Raster image{doc->Model().Width(), doc->Model().Height(), {}};
    std::string why;
    if (!doc->Model().ImagePixels(k, image.pixels, why)) return false;
    if (m_drawing.Tool() == ToolId::kSelect && !keys.alt) {
        // A piece floating until now is put down first, as a step of its own.
        const auto placedOn = m_marquee.Image();
        // Name and image are read before Press, which may put the floating piece down and so end
        // the state they describe.
        const std::string name = m_marquee.StepName();
        // When the piece floats over the image pressed, the new rectangle has to start from the
        // pixels with the piece in place, not from the model's older ones.
        if (m_marquee.Floating() && placedOn == k) image = m_marquee.Shown();
        auto placed = m_marquee.Press(k, image, x, y);
        // The step is made at the press, but windows learn of edits at the release, so the flag
        // carries the news until then.
        m_placedByPress = placed && placedOn && StepImage(*placedOn, std::move(placed->pixels), name);
        return true;
    }
    m_drawing.Press(k, std::move(image), x, y, b, keys);
    return true;
}

void CViewer::MoveStroke(std::int64_t x, std::int64_t y) {
    if (m_marquee.Dragging()) m_marquee.Drag(x, y);
    else m_drawing.Drag(x, y);
}

// Turns a viewport point into a pixel of the image shown large. False leaves the press to the
// window: in the grid, off any pixel, without a bank for editing, or while the playback is active.
bool CViewer::PointerDown(std::int64_t x, std::int64_t y, MouseButton b, DrawKeys keys) {
    const auto large = m_view.Large();
    const auto pixel = m_view.PixelAt(x, y);
    if (!large || !pixel || !EditDoc() || m_playback.Active()) return false;
    return BeginStroke(*large, pixel->first, pixel->second, b, keys);
}

bool CViewer::PointerMove(std::int64_t x, std::int64_t y) {
    if (!Pointing()) return false;
    // A point that maps to no pixel is skipped, yet the move still counts as taken, because the
    // press belongs to the drawing until its release.
    if (const auto pixel = m_view.PixelAt(x, y)) MoveStroke(pixel->first, pixel->second);
    return true;
}

bool CViewer::PointerUp(std::int64_t x, std::int64_t y) {
    if (!Pointing()) return false;
    const auto pixel = m_view.PixelAt(x, y);
    if (m_marquee.Dragging()) {
        if (pixel) m_marquee.Release(pixel->first, pixel->second);
        else m_marquee.Cancel();
        // Even a cancelled drag reports a piece that its press put down, since that step is
        // already in the bank. The exchange clears the flag so that the next release does not
        // report it again.
        return std::exchange(m_placedByPress, false);
    }
    if (!pixel) {
        m_drawing.Cancel();
        return false;
    }
    return EndStroke(pixel->first, pixel->second);
}

bool CViewer::EndStroke(std::int64_t x, std::int64_t y) {
    if (m_marquee.Dragging()) {
        m_marquee.Release(x, y);
        return std::exchange(m_placedByPress, false);
    }
    // The image's place is taken before Release ends the stroke. A step follows only when Release
    // gives pixels and StepImage finds it made one.
    const auto k = m_drawing.Image();
    auto made = m_drawing.Release(x, y);
    return k && made && StepImage(*k, std::move(made->pixels), m_drawing.StepName());
}

bool CViewer::ApplyToSelected(ImageOp op, const std::string& name) {
    return ChangeSelected([op](Raster& image) { return Apply(image, op); }, name);
}

bool CViewer::ReplaceIndexInSelected(std::uint8_t from, std::uint8_t to) {
    return ChangeSelected([from, to](Raster& image) { return !ReplaceIndex(image, from, to).Empty(); }, "Replace Index");
}

bool CViewer::ResizeCanvas(std::uint32_t width, std::uint32_t height, picture::Anchor anchor, std::string& why) {
    CEditDocument* doc = EditDoc();
    if (Busy() || !doc || doc->Count() == 0) {
        why = "there is no image to resize";
        return false;
    }
    const bank::CEditModel& model = doc->Model();
    if (width == model.Width() && height == model.Height()) {
        why = "the images are " + std::to_string(width) + " x " + std::to_string(height) + " already";
        return false;
    }
    // Holds the old size without pixels; `change` copies it and fills in each image's own.
    const Raster old{model.Width(), model.Height(), {}};
    const auto change = [&](const bank::Pixels& pixels) {
        Raster image = old;
        image.pixels = pixels;
        return picture::ResizeCanvas(image, width, height, anchor).pixels;
    };
    // The rectangle's coordinates belong to the old canvas, so it goes before the size changes.
    m_marquee.Clear();
    const auto before = m_selection.Save();
    const std::uint64_t current = m_selection.Current();
    if (!Stepped(doc->Model().ChangeImages(0, doc->Count() - 1, width, height, change, "Resize Canvas", why), before, current, current))
        return false;
    // Stepped selected the current image alone and recorded that as the state after the step. Both
    // are put right here, or a later redo would shrink the selection to one image.
    m_selection.Restore(before);
    m_steps.back().after = m_selection.Save();
    return true;
}

// Works on one of three things: the rectangle's pixels when there is one on the image shown large,
// that whole image when there is none, or the images selected in the grid. Pixels are compared
// with a copy as well as asking `change`, so an operation that alters nothing makes no step.
bool CViewer::ChangeSelected(const std::function<bool(Raster&)>& change, const std::string& name) {
    if (MarqueeOn(m_view.Large().value_or(0))) {
        // The rectangle's pixels only.
        auto image = MarqueeImage();
        if (!image) return false;
        const Area a = m_marquee.Bounds();
        Raster piece = m_marquee.Piece(image->second);
        const auto was = piece.pixels;
        if (!change(piece) || piece.pixels == was) return false;
        // The piece has its own origin and the area's right and bottom are exclusive: with a.left
        // at 4, column 6 of the image is column 2 of the piece.
        for (std::int64_t y = a.top; y < a.bottom; ++y)
            for (std::int64_t x = a.left; x < a.right; ++x) image->second.At(x, y) = piece.At(x - a.left, y - a.top);
        return StepImage(image->first, std::move(image->second.pixels), name);
    }
    CEditDocument* doc = EditDoc();
    if (Busy() || !doc || doc->Count() == 0) return false;
    std::vector<std::uint64_t> chosen = m_view.Large() ? std::vector<std::uint64_t>{m_selection.Current()} : m_selection.Selected();
    // With nothing selected the current image stands in, so the command still has something to
    // work on.
    if (chosen.empty()) chosen.push_back(m_selection.Current());
    std::vector<std::pair<std::uint64_t, bank::Pixels>> images;
    for (const std::uint64_t k : chosen) {
        Raster image{doc->Model().Width(), doc->Model().Height(), {}};
        std::string why;
        if (!doc->Model().ImagePixels(k, image.pixels, why)) continue;  // a broken image is left as it is
        const auto was = image.pixels;
        if (change(image) && image.pixels != was) images.emplace_back(k, std::move(image.pixels));
    }
    if (images.empty()) return false;
    const auto before = m_selection.Save();
    if (!Stepped(doc->Model().ReplaceSome(std::move(images), name), before, m_selection.Current(), m_selection.Current())) return false;
    // The images chosen stay chosen, as they were.
    m_selection.Restore(before);
    m_steps.back().after = m_selection.Save();
    return true;
}

bool CViewer::Repair(const std::vector<std::uint64_t>& broken, bool blank) {
    if (Busy()) return false;
    CEditDocument* doc = EditDoc();
    if (!doc || broken.empty()) return false;
    const auto before = m_selection.Save();
    const std::uint64_t first = broken.front();
    // Blanked images keep their places, so everything from the first to the last is selected: for
    // 3 and 7, images 3 to 7. Left out, they are gone, and the image now at the first one's place
    // is selected.
    return Stepped(doc->Model().Repair(broken, blank), before, first, blank ? broken.back() : first);
}

bool CViewer::MoveToPalette(const std::array<std::uint8_t, 256>& map, const picture::Palette& palette,
                            const std::string& source, std::size_t entries) {
    if (Busy()) return false;
    CEditDocument* doc = EditDoc();
    if (!doc || doc->Count() == 0) return false;
    const auto before = m_selection.Save();
    // The model's step is made while the old palette is still shown, which lets MovedToPalette
    // record that palette for undo.
    return MovedToPalette(doc->Model().MapIndices(map, "Move to Palette"), before, palette, source, entries);
}

bool CViewer::MoveToPalette(std::vector<bank::Pixels> images, const picture::Palette& palette, const std::string& source,
                            std::size_t entries) {
    if (Busy()) return false;
    CEditDocument* doc = EditDoc();
    if (!doc || doc->Count() == 0) return false;
    const auto before = m_selection.Save();
    return MovedToPalette(doc->Model().ReplaceAll(std::move(images), "Move to Palette"), before, palette, source, entries);
}

// The order matters: the old palette is copied before SetPalette replaces it, and Stepped adds the
// record that back() then fills. Callers make sure there is at least one image, so Count() - 1
// does not wrap.
bool CViewer::MovedToPalette(bool made, const CSelection::State& before, const picture::Palette& palette,
                             const std::string& source, std::size_t entries) {
    PaletteState old = CurrentPalette();
    if (!Stepped(made, before, 0, m_doc->Count() - 1)) return false;
    m_steps.back().paletteBefore = std::make_shared<const PaletteState>(std::move(old));
    m_steps.back().paletteAfter = std::make_shared<const PaletteState>(PaletteState{picture::WholePalette(palette, entries), source});
    return SetPalette(palette, source, entries);
}

// Takes the model's answer as `made`, so callers can pass the edit straight in; on false nothing
// here changes. `first` and `last` are places after the edit and may lie past the end, as they are
// clamped.
bool CViewer::Stepped(bool made, const CSelection::State& before, std::uint64_t first, std::uint64_t last) {
    if (!made) return false;
    // From the first edit on, the version opened is the viewer's own: whatever another program
    // does to the file once the copy is made (on a thread of its own, not holding up the edit),
    // the edits keep their images and can be saved. Where no copy can be made, a save refuses
    // what would mix versions, as it always has.
    EditDoc()->BeginKeepingAside();
    EditDoc()->TakeAside(false);
    m_usage.reset();
    // The document has to follow the model before Count() is read, or the selection would be
    // fitted to the old number of images.
    Refresh();
    const std::uint64_t count = m_doc->Count();
    // After deleting the last of 10 images, place 9 becomes 8; with no images left the place is 0
    // and nothing is selected as a range.
    m_selection.Reset(count, std::min(first, count ? count - 1 : 0));
    if (count > 0) m_selection.SelectRange(std::min(first, count - 1), std::min(last, count - 1));
    // The new step is the last in effect; the ones that could have been redone are gone.
    const bank::CEditModel& model = EditDoc()->Model();
    // StepsDone() already counts the new step. After 5 steps with 2 undone, a new edit makes it 4:
    // the records are cut to 3 and the new one becomes the fourth, at index 3.
    m_steps.resize(model.StepsDone() - 1);
    m_steps.push_back({before, m_selection.Save(), nullptr, nullptr});
    return true;
}

bool CViewer::Undo() {
    if (Busy()) return false;
    // A floating piece is put back first, as Escape does.
    if (m_marquee.Floating()) return m_marquee.Cancel();
    CEditDocument* doc = EditDoc();
    if (!doc) {
        if (m_paletteDone == 0) return false;
        // The count goes down first, so it is the index of the step being taken back.
        RestorePalette(*m_paletteSteps[--m_paletteDone].before);
        return true;
    }
    if (!doc->Model().Undo()) return false;
    m_usage.reset();
    m_marquee.Clear();
    Refresh();
    // What the step changed was selected before it: select it again.
    const std::size_t place = doc->Model().StepsDone();
    m_selection.Reset(m_doc->Count(), m_selection.Current());
    // The records are used only while there are as many as the model has steps; otherwise an index
    // could belong to another step, and the selection just keeps the current image.
    if (place < m_steps.size() && doc->Model().StepCount() == m_steps.size()) {
        m_selection.Restore(m_steps[place].before);
        if (const auto& p = m_steps[place].paletteBefore) RestorePalette(*p);
    }
    return true;
}

// Mirrors Undo with each step's state after it. A floating piece is not put back first; the
// rectangle is cleared once the model has redone its step.
bool CViewer::Redo() {
    if (Busy()) return false;
    CEditDocument* doc = EditDoc();
    if (!doc) {
        if (m_paletteDone >= m_paletteSteps.size()) return false;
        RestorePalette(*m_paletteSteps[m_paletteDone++].after);
        return true;
    }
    if (!doc->Model().Redo()) return false;
    m_usage.reset();
    m_marquee.Clear();
    Refresh();
    // The step redone is now the last one done, hence the minus one: with 3 done again, it is
    // m_steps[2].
    const std::size_t place = doc->Model().StepsDone() - 1;
    m_selection.Reset(m_doc->Count(), m_selection.Current());
    if (place < m_steps.size() && doc->Model().StepCount() == m_steps.size()) {
        m_selection.Restore(m_steps[place].after);
        if (const auto& p = m_steps[place].paletteAfter) RestorePalette(*p);
    }
    return true;
}

// Playback stops before the images under it change. The view is given the same document again,
// with the flag Show passes when it keeps the current image, so an edit does not count as opening
// a file anew.
void CViewer::Refresh() {
    m_playback.Stop();
    if (CEditDocument* doc = EditDoc()) doc->Refresh();
    m_view.SetDocument(m_doc.get(), true);
}

}  // namespace zelview
