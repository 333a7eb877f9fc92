// The viewer's part in the Select tool: the rectangle on the image shown large, its floating
// piece shown over the image, its keys, and Copy, Cut, Delete and Paste while it is there.
#include "zelview/core/Viewer.h"

#include <algorithm>

#include "picture/ColourRules.h"
#include "picture/Png.h"

namespace zelview {

// A drawing under way wins over a floating piece on the same image. Null means neither covers
// image k, so its own pixels are to be shown. The pointer leads into the viewer's own state, so it
// is for use at once, not for keeping.
const Raster* CViewer::ShownOver(std::uint64_t k) const {
    if (m_drawing.Active() && m_drawing.Image() == k) return &m_drawing.Shown();
    if (m_marquee.Floating() && m_marquee.Image() == k) return &m_marquee.Shown();
    return nullptr;
}

// The rectangle belongs to one image and counts only while that image is the one shown large;
// elsewhere, or when empty, there is nothing to outline.
std::optional<Area> CViewer::MarqueeOn(std::uint64_t k) const {
    if (!m_marquee.Image() || m_marquee.Image() != k || m_view.Large() != k || m_marquee.Bounds().Empty()) return std::nullopt;
    return m_marquee.Bounds();
}

std::optional<CursorImage> CViewer::PointerCursor() const {
    if (!m_view.Large() || m_view.Frame() || !EditDoc() || ToolOf(m_drawing.Tool()).cursor != ToolCursor::kBrush) return std::nullopt;
    return BrushCursor(m_drawing.GetBrush(), m_view.Layout().zoom);
}

Area CViewer::TakeDirty() {
    Area dirty = m_drawing.TakeDirty();
    dirty.Add(m_marquee.TakeDirty());
    return dirty;
}

// One press ends one thing: while a drawing is active the marquee is left alone, and a further
// press reaches it.
bool CViewer::Escape() {
    if (m_drawing.Active()) {
        m_drawing.Cancel();
        return true;
    }
    return m_marquee.Cancel();
}

bool CViewer::StepImage(std::uint64_t k, bank::Pixels pixels, const std::string& name) {
    CEditDocument* doc = EditDoc();
    if (!doc || Busy() || k >= doc->Count()) return false;
    const auto before = m_selection.Save();
    std::vector<std::pair<std::uint64_t, bank::Pixels>> images;
    images.emplace_back(k, std::move(pixels));
    // Stepped is given the selection from before the edit, for undo. Once it succeeds the same
    // selection is put back and recorded as the step's `after`, so that editing pixels leaves the
    // selected images as they were. The last entry of m_steps may be touched only after that
    // success.
    if (!Stepped(doc->Model().ReplaceSome(std::move(images), name), before, k, k)) return false;
    m_selection.Restore(before);
    m_steps.back().after = m_selection.Save();
    return true;
}

bool CViewer::PlaceFloating() {
    // Image and step name are read before Place, which changes the marquee's state.
    const auto k = m_marquee.Image();
    const std::string name = m_marquee.StepName();
    auto placed = m_marquee.Place();
    return k && placed && StepImage(*k, std::move(placed->pixels), name);
}

bool CViewer::PastesPiece() const {
    const auto large = m_view.Large();
    return large && !m_view.Frame() && EditDoc() && !Busy() &&
           (m_drawing.Tool() == ToolId::kSelect || (m_marquee.Image() == large && !m_marquee.Bounds().Empty()));
}

// The picture is given indices before anything on the image is touched, so a refused picture
// leaves a floating piece afloat. Only then does MarqueeImage place that piece and fetch the
// pixels the new one floats over.
CViewer::PictureImages CViewer::PastePiece(const picture::PngPicture& picture, std::optional<picture::ColourOptions> options) {
    PictureImages got;
    if (!PastesPiece()) return got;
    picture::CColourRules rules(m_palette, m_paletteEntries, PaletteName(), false, options.value_or(picture::ColourOptions{}));
    picture::IndexedImage indexed;
    if (!rules.GiveIndices(picture, indexed, got.report)) {
        picture::CColourRules remap(m_palette, m_paletteEntries, PaletteName(), false, picture::RemapOptions());
        picture::IndexedImage remapped;
        picture::ColourReport again;
        // The second try only learns whether remapping would succeed, so that it can be offered;
        // its pixels are dropped. It is skipped when the caller already chose options.
        got.remapWouldTake = !options && remap.GiveIndices(picture, remapped, again);
        return got;
    }
    const bool onShown = m_marquee.Image() == m_view.Large() && !m_marquee.Bounds().Empty();
    // Copied before MarqueeImage, since placing a floating piece may alter the bounds.
    const Area at = onShown ? m_marquee.Bounds() : Area{};
    auto image = MarqueeImage();
    if (!image) return got;
    got.width = indexed.width;
    got.height = indexed.height;
    Raster piece{indexed.width, indexed.height, indexed.pixels};
    // The new piece starts at the old rectangle's corner, held inside the top and left edges: a
    // corner at (-3, 5) gives (0, 5).
    m_marquee.Float(image->first, image->second, std::move(piece), std::max<std::int64_t>(at.left, 0), std::max<std::int64_t>(at.top, 0));
    m_drawing.SetTool(ToolId::kSelect);
    got.images.push_back(std::move(indexed.pixels));
    return got;
}

std::optional<std::vector<std::uint8_t>> CViewer::PiecePng() const {
    if (!m_copiedPiece || !m_piece || m_piece->pixels.empty()) return std::nullopt;
    std::vector<std::uint8_t> png;
    // The colours are those of the palette now in use, not of the one at the time of copying.
    if (!picture::WriteIndexedPng(m_piece->pixels, m_piece->width, m_piece->height, m_palette, true, png)) return std::nullopt;
    return png;
}

std::optional<std::pair<std::uint64_t, Raster>> CViewer::MarqueeImage() {
    const auto large = m_view.Large();
    CEditDocument* doc = EditDoc();
    if (!large || !doc || Busy() || *large >= doc->Count()) return std::nullopt;
    // Placed before the pixels are read, so that the copy returned includes the piece. Its result
    // is ignored because having nothing afloat is the usual case.
    PlaceFloating();
    Raster image{doc->Model().Width(), doc->Model().Height(), {}};
    std::string why;
    if (!doc->Model().ImagePixels(*large, image.pixels, why)) return std::nullopt;
    return std::pair{*large, std::move(image)};
}

bool CViewer::Nudge(std::int64_t dx, std::int64_t dy) {
    const auto k = m_marquee.Image();
    if (!k || m_view.Large() != k || m_marquee.Bounds().Empty()) return false;
    // A piece already afloat just moves, with no step made. Otherwise the image's pixels are
    // fetched first, for the marquee to lift the piece from.
    if (m_marquee.Floating()) return m_marquee.Nudge(dx, dy, m_marquee.Shown());
    auto image = MarqueeImage();
    return image && m_marquee.Nudge(dx, dy, image->second);
}

bool CViewer::MarqueeCommand(CommandId id) {
    using C = CommandId;
    const bool onShown = m_marquee.Image() && m_view.Large() == m_marquee.Image() && !m_marquee.Bounds().Empty();
    // False leaves the command to the caller; from here on the answer is true, even when the image
    // cannot be read, so that a command meant for the rectangle is not taken for whole images.
    if (!onShown || (id != C::kCopy && id != C::kCut && id != C::kDelete)) return false;
    // Copying a floating piece takes it from what is shown and leaves it afloat; the path below
    // would place it and make a step.
    if (id == C::kCopy && m_marquee.Floating()) {
        m_piece = m_marquee.Piece(m_marquee.Shown());
        m_copiedPiece = true;
        return true;
    }
    auto image = MarqueeImage();
    if (!image) return true;
    if (id != C::kDelete) {
        m_piece = m_marquee.Piece(image->second);
        m_copiedPiece = true;
    }
    if (id == C::kCopy) return true;
    const Area& a = m_marquee.Bounds();
    // Right and bottom are exclusive: left 2 and right 5 clear columns 2, 3 and 4 to index 0.
    for (std::int64_t y = a.top; y < a.bottom; ++y)
        for (std::int64_t x = a.left; x < a.right; ++x) image->second.At(x, y) = 0;
    StepImage(image->first, std::move(image->second.pixels), id == C::kCut ? "Cut" : "Clear Selection");
    return true;
}

}  // namespace zelview
