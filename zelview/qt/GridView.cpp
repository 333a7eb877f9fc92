/*
 * Shows a document's images as a scrolling grid of cells or as one large image, and turns mouse,
 * wheel and keys into selection, zoom, panning and drawing. Layout and scroll position live in the
 * view model, the selection in its own object, and decoded cells in a cache that is cleared when
 * the document is set or refreshed. Input goes first to panning and to the viewer, which may be
 * null, and reaches the selection when neither takes it. After a change of layout the scroll bar
 * has to be brought into line with the view model before repainting. What concerns the window,
 * such as playing frames or moving images, leaves as signals.
 */
#include "zelview/qt/GridView.h"

#include <QApplication>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>

#include "zelview/core/Marking.h"
#include "zelview/core/PointProbe.h"
#include "zelview/core/ViewRules.h"
#include "zelview/core/StatusWords.h"

namespace zelview {

namespace {

// Index 0 is the background: by default it shows as this checkerboard, as paint programs
// show transparency.
// The checkerboard under index 0, in the part of r that is repainted only.
void Checkerboard(QPainter& p, const QRect& r, const QRect& dirty) {
    // Squares are counted from the corner of r, not of the repainted part, so that a partial
    // repaint continues the pattern already on screen.
    constexpr int kSquare = 8;
    const QRect area = r.intersected(dirty);
    if (area.isEmpty()) return;
    p.fillRect(area, QColor(0xCC, 0xCC, 0xCC));
    p.save();
    // Squares at the border of the area reach beyond it; the clip cuts them off.
    p.setClipRect(area);
    const int c0 = (area.left() - r.left()) / kSquare, c1 = (area.right() - r.left()) / kSquare;
    const int r0 = (area.top() - r.top()) / kSquare, r1 = (area.bottom() - r.top()) / kSquare;
    // Dark squares are those where row plus column is even. With c0 = 2, row 1 starts at column 3
    // and row 2 at column 2.
    for (int row = r0; row <= r1; ++row)
        for (int col = c0 + ((c0 + row) % 2 == 0 ? 0 : 1); col <= c1; col += 2)
            p.fillRect(QRect(r.left() + col * kSquare, r.top() + row * kSquare, kSquare, kSquare), QColor(0x99, 0x99, 0x99));
    p.restore();
}

// How strongly the frame before shows under the current one.

void MarkedCell(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(0xFF, 0xE0, 0xE0));
    p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2));
    // Drawn one pixel in, so that the pen, two wide, doesn't spill over the cell's edge.
    p.drawRect(r.adjusted(1, 1, -1, -1));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

}  // namespace

CGridView::CGridView(CSelection& selection, CViewModel& view, QWidget* parent)
    : QAbstractScrollArea(parent), m_selection(selection), m_view(view) {
    setObjectName("grid");
    // Without tracking, move events come only while a button is down, and Hovered would stay
    // silent on a plain move.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    BuildColours();
}

// Turns the palette's flat red, green, blue bytes into the colour table the images are drawn with;
// entry 5 starts at byte 15. It must run again whenever the palette, the marked index or the
// handling of index 0 changes.
void CGridView::BuildColours() {
    m_colours.resize(static_cast<int>(picture::kPaletteEntries));
    // With an index marked, every other one is faded far towards gray.
    const picture::Palette shown = m_marked ? MarkedPalette(m_palette, *m_marked) : m_palette;
    for (int i = 0; i < m_colours.size(); ++i) {
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        m_colours[i] = qRgb(shown[at], shown[at + 1], shown[at + 2]);
    }
    // Index 0 becomes fully transparent after the loop, marked or not, which lets the checkerboard
    // show through.
    if (!m_indexZeroAsColour) m_colours[0] = qRgba(0, 0, 0, 0);
}

void CGridView::SetMarkedIndex(std::optional<unsigned> index) {
    if (index == m_marked) return;
    m_marked = index;
    BuildColours();
    viewport()->update();
}

// The cache goes first, as its cells belong to the former document. A null document counts as zero
// images. No CurrentChanged is emitted here, so a caller that depends on it must update itself.
void CGridView::SetDocument(const CDocument* doc, std::optional<std::uint64_t> keep) {
    m_doc = doc;
    m_cache.Clear();
    m_selection.Reset(doc ? doc->Count() : 0, keep);
    m_view.SetDocument(doc, keep.has_value());
    UpdateScrollBars();
    viewport()->update();
}

// For a document whose contents may have changed: frames end, cached cells are dropped so that
// they are read again, and CurrentChanged tells listeners to look anew even if the current image
// is the same one.
void CGridView::Refresh() {
    m_view.EndFrames();
    m_cache.Clear();
    UpdateScrollBars();
    SelectionChanged();
}

void CGridView::SetPalette(const picture::Palette& palette) {
    m_palette = palette;
    BuildColours();
    viewport()->update();
}

void CGridView::SetIndexZeroAsColour(bool on) {
    m_indexZeroAsColour = on;
    BuildColours();
    viewport()->update();
}

void CGridView::SetZoom(int zoom) {
    const bool changed = m_view.SetZoom(zoom);
    UpdateScrollBars();
    viewport()->update();
    // Reports the zoom the view model settled on, which need not be the one asked for.
    if (changed) emit ZoomChanged(m_view.Zoom());
}

// Picks the cursor for the viewport: the viewer's own image if it gives one, else a cross over a
// large image open for editing, else the default. During a pan or a drag it leaves the cursor
// those have set.
void CGridView::UpdatePointer() {
    if (!m_viewer || m_panFrom || m_dragging) return;
    const auto image = m_viewer->PointerCursor();
    const bool cross = !image && m_view.Large() && !m_view.Frame() && m_viewer->EditDoc();
    // m_pointerSet is cleared wherever the cursor is set directly; the remembered image then no
    // longer says what is on screen, and the cursor is set again even if nothing else changed.
    if (m_pointerSet && image == m_pointerImage && cross == m_pointerCross) return;
    m_pointerSet = true;
    m_pointerImage = image;
    m_pointerCross = cross;
    if (image) {
        QImage picture(image->width, image->height, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const std::uint8_t ink = image->ink[static_cast<std::size_t>(y * image->width + x)];
                // Clear pixels keep the transparent fill; the others become opaque black or white.
                if (ink != CursorImage::kClear) picture.setPixel(x, y, ink == CursorImage::kDark ? 0xFF000000u : 0xFFFFFFFFu);
            }
        viewport()->setCursor(QCursor(QPixmap::fromImage(picture), image->hotX, image->hotY));
    } else if (cross) {
        viewport()->setCursor(Qt::CrossCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void CGridView::SetPixelGrid(bool on) {
    m_pixelGrid = on;
    viewport()->update();
}

void CGridView::SetSingle(bool on) {
    m_view.SetSingle(on);
    UpdateScrollBars();
    viewport()->update();
    // Whether the cross applies depends on an image being large, which has just changed.
    UpdatePointer();
}

void CGridView::ShowFrame(std::uint64_t k, std::optional<std::uint64_t> onion) {
    if (!m_doc || m_doc->Count() == 0) return;
    // Points at the frame without going through SetCurrent, so no CurrentChanged goes out for each
    // frame and EndFrames can return to the selection.
    m_selection.PointAt(k);
    m_view.ShowFrame(k, onion);
    UpdateScrollBars();
    viewport()->update();
}

void CGridView::EndFrames() {
    if (!m_view.Frame()) return;
    m_view.EndFrames();
    // Back to the image that was current when the frames began, as the view was.
    m_selection.BackToSelection();
    UpdateScrollBars();
    ScrollToCurrent();
    viewport()->update();
}

void CGridView::SetCurrent(std::uint64_t k, Select how) {
    if (!m_doc || m_doc->Count() == 0) return;
    m_selection.SetCurrent(k, how);
    SelectionChanged();
}

void CGridView::SelectionChanged() {
    // Scrolling comes before the signal, so listeners find the view already at the new current
    // image.
    ScrollToCurrent();
    viewport()->update();
    emit CurrentChanged(m_selection.Current());
}

void CGridView::SelectRange(std::uint64_t first, std::uint64_t last) {
    if (!m_doc || m_doc->Count() == 0) return;
    m_selection.SelectRange(first, last);
    SelectionChanged();
}

std::optional<std::uint64_t> CGridView::CellUnder(QPoint global) const {
    const auto point = PointAt(viewport()->mapFromGlobal(global));
    return point ? std::optional<std::uint64_t>(point->cell) : std::nullopt;
}

void CGridView::SelectAll() {
    if (!m_doc || m_doc->Count() == 0) return;
    m_selection.SelectAll();
    SelectionChanged();
}

// Needs a document: m_doc is dereferenced unchecked here and in StoredBytes, so callers test it
// first, as viewportEvent does.
std::string CGridView::FaultOf(std::uint64_t k) { return Probe(m_cache, *m_doc, k).fault; }

std::uint64_t CGridView::StoredBytes(std::uint64_t k) { return Probe(m_cache, *m_doc, k).storedBytes; }

std::optional<unsigned> CGridView::IndexAt(std::uint64_t k, std::uint32_t x, std::uint32_t y) {
    if (!m_doc) return std::nullopt;
    // The qualifier is needed to reach the free function, since the plain name would find this
    // member.
    return zelview::IndexAt(m_cache, *m_doc, k, x, y);
}

std::string CGridView::WordsAt(const GridPoint& point, const picture::Palette& shown) {
    return m_doc ? PointWords(m_cache, *m_doc, point, shown) : std::string();
}

// Copies the view model's scroll state to the bar, after giving the model the present viewport
// size that the limits depend on.
void CGridView::UpdateScrollBars() {
    m_view.SetViewport(viewport()->width(), viewport()->height());
    // Setting the range can make the bar clamp its old value and report it, which would come back
    // through scrollContentsBy and overwrite the model's position.
    const QSignalBlocker quiet(verticalScrollBar());
    // The model counts in 64 bits and the bar in int, so larger values are held at INT32_MAX.
    verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<std::int64_t>(m_view.MaxTop(), 0, INT32_MAX)));
    verticalScrollBar()->setPageStep(static_cast<int>(std::clamp<std::int64_t>(m_view.PageStep(), 1, INT32_MAX)));
    verticalScrollBar()->setSingleStep(static_cast<int>(std::clamp<std::int64_t>(m_view.LineStep(), 1, INT32_MAX)));
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::int64_t>(m_view.Top(), INT32_MAX)));
}

void CGridView::scrollContentsBy(int, int) {
    // The deltas are ignored; the bar's absolute value is what the model takes.
    m_view.ScrollTo(verticalScrollBar()->value());
    viewport()->update();
}

void CGridView::ScrollToCurrent() {
    m_view.ScrollToCell(m_selection.Current());
    UpdateScrollBars();
}

// Draws either the hint of an empty window, one large image with its overlays, or the visible
// cells with selection frames and captions. Both layouts share drawCell.
void CGridView::paintEvent(QPaintEvent* event) {
    const QRect dirty = event->rect();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    if (!m_doc) {
        // An empty window says how to begin.
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                   QString::fromStdString(EmptyWindowText()));
        return;
    }
    if (m_doc->Count() == 0) return;
    // Cell k into r: its image whole, or the part `view` shows, sampled, which fills r.
    const auto drawCell = [&](std::uint64_t k, const QRect& r, const std::optional<CellView>& view) {
        // The image a stroke is drawing on shows as the stroke has it, and one under a floating
        // piece with the piece.
        const Raster* over = !view && m_viewer ? m_viewer->ShownOver(k) : nullptr;
        // The viewer's pixels are used only if there is one byte for each pixel of a cell, 1024
        // for 32 x 32; a raster of another size would be read out of bounds below.
        const bool stroke = over && over->pixels.size() == std::size_t{m_doc->CellWidth()} * m_doc->CellHeight();
        const Cell& cell = m_cache.Get(*m_doc, k, view);
        // A cell that can't be decoded is crossed out, unless the viewer supplies pixels to show
        // in its place.
        if (!stroke && !cell.fault.empty()) {
            MarkedCell(p, r);
            return;
        }
        if (!m_indexZeroAsColour) Checkerboard(p, r, dirty);
        const int iw = static_cast<int>(view ? view->shownWidth : m_doc->CellWidth());
        const int ih = static_cast<int>(view ? view->shownHeight : m_doc->CellHeight());
        const std::uint8_t* pixels = stroke ? over->pixels.data() : cell.pixels.data();
        // No smoothing: each pixel becomes a square of zoom x zoom.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Guards against division by zero; a zoom of 0 sends the image down the scaling path.
        const int zoom = iw > 0 ? r.width() / iw : 0;
        // The partial path needs r to be an exact multiple of the image. Otherwise pixel edges
        // fall between screen pixels, and the whole image is stretched into r instead.
        if (!view && zoom >= 1 && r.width() == iw * zoom && r.height() == ih * zoom) {
            // Only the pixels in the part repainted (a stroke repaints what it changed).
            const QRect part = dirty.intersected(r);
            if (part.isEmpty()) return;
            // Rounded outwards to whole image pixels. At zoom 8 with r starting at 100, a repaint
            // from 120 to 139 gives x0 = 2 and x1 = 5, so pixels 2 to 4 are drawn over 116 to 139.
            const int x0 = (part.left() - r.left()) / zoom, y0 = (part.top() - r.top()) / zoom;
            const int x1 = std::min(iw, (part.right() - r.left()) / zoom + 1), y1 = std::min(ih, (part.bottom() - r.top()) / zoom + 1);
            // The image wraps the pixels without copying them, so they must outlive it. Its stride
            // stays the full iw although it is narrower: in a 32-wide cell, x0 = 2 and y0 = 3
            // start at byte 98 and each row is 32 further on.
            QImage image(pixels + static_cast<std::size_t>(y0) * static_cast<std::size_t>(iw) + static_cast<std::size_t>(x0), x1 - x0, y1 - y0, iw,
                         QImage::Format_Indexed8);
            image.setColorTable(m_colours);
            p.drawImage(QRect(r.left() + x0 * zoom, r.top() + y0 * zoom, (x1 - x0) * zoom, (y1 - y0) * zoom), image);
        } else {
            QImage image(pixels, iw, ih, iw, QImage::Format_Indexed8);
            image.setColorTable(m_colours);
            p.drawImage(r, image);
        }
        // The pixel grid: a line between each two pixels, once they are large enough to tell.
        const int z = r.width() / std::max(1, static_cast<int>(view ? view->width : m_doc->CellWidth()));
        // The spacing is taken from the full image width, even for a sampled view: 32 pixels over
        // 256 give a line every 8. Starting at z leaves the outer edges without a line.
        if (m_pixelGrid && z >= kPixelGridZoom) {
            p.setPen(QColor(128, 128, 128, 160));
            for (int x = r.left() + z; x < r.left() + r.width(); x += z) p.drawLine(x, r.top(), x, r.bottom());
            for (int y = r.top() + z; y < r.top() + r.height(); y += z) p.drawLine(r.left(), y, r.right(), y);
        }
    };
    const auto rectOf = [](const CViewModel::Rect& r) {
        return QRect(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
    };
    // The large image is handled completely in this block, which returns before the grid is drawn.
    if (const auto large = m_view.Large()) {
        // One image large, as the view model lays it out: whole at a zoom, or sampled to fit.
        const CViewModel::LargeLayout layout = m_view.Layout();
        const QRect r = rectOf(layout.at);
        drawCell(*large, r, layout.read);
        // The onion skin: the frame before shows faintly through the background of this one,
        // as animators see it in paint programs.
        if (const auto under = m_view.Onion(); under && !layout.read && !m_indexZeroAsColour) {
            // Copies: asking the cache for one cell may let the other go.
            const Cell onion = m_cache.Get(*m_doc, *under);
            const Cell cell = m_cache.Get(*m_doc, *large);
            // The core's layer: the colours shown, at its weight, where this frame is background.
            const std::vector<std::uint8_t> faint =
                onion.fault.empty() && cell.fault.empty() ? OnionLayer(cell.pixels, onion.pixels, m_palette) : std::vector<std::uint8_t>{};
            // The layer is empty if either image has a fault, and nothing is laid over then.
            if (!faint.empty()) {
                // Four bytes a pixel make the stride four times the width. This image also wraps
                // its buffer, so faint has to live until it is drawn.
                const QImage layer(faint.data(), static_cast<int>(m_doc->CellWidth()), static_cast<int>(m_doc->CellHeight()),
                                   static_cast<int>(m_doc->CellWidth()) * 4, QImage::Format_RGBA8888);
                p.drawImage(r, layer);
            }
        }
        // The Select tool's rectangle: a dashed line just inside its pixels' edges, black over
        // white so that it shows on any colour.
        if (const auto a = m_viewer ? m_viewer->MarqueeOn(*large) : std::nullopt; a && layout.zoom > 0) {
            const int z = static_cast<int>(layout.zoom);
            // The edges on the right and bottom are exclusive, and drawRect covers one pixel more
            // than the width given, hence the -1. At zoom 8, columns 2 up to 5 start at 16 with
            // width 23 and cover 16 to 39.
            const QRect m(r.left() + static_cast<int>(a->left) * z, r.top() + static_cast<int>(a->top) * z,
                          static_cast<int>(a->right - a->left) * z - 1, static_cast<int>(a->bottom - a->top) * z - 1);
            p.setPen(QPen(Qt::white, 1));
            p.drawRect(m);
            p.setPen(QPen(Qt::black, 1, Qt::DashLine));
            p.drawRect(m);
        }
        return;
    }
    const auto [first, end] = m_view.Visible();
    // A cell scaled down is read sampled: its image is never decoded whole.
    const std::optional<CellView> scaled = m_view.GridRead();
    // The visible range is half-open, so cells outside the viewport are neither read nor drawn.
    for (std::uint64_t k = first; k < end; ++k) {
        const QRect r = rectOf(m_view.CellRect(k));
        const QSize size = r.size();
        drawCell(k, r, scaled);
        if (m_selection.IsSelected(k)) {
            // The current cell gets a thicker frame while the grid has the focus, which tells it
            // apart within a larger selection.
            p.setPen(QPen(palette().highlight().color(), k == m_selection.Current() && hasFocus() ? 3 : 2));
            // The frame lies outside r, so it doesn't hide the image's border pixels.
            p.drawRect(r.adjusted(-2, -2, 1, 1));
        }
        p.setPen(palette().text().color());
        // At least 24 wide, so that the label of a narrow cell has room.
        p.drawText(QRect(r.left(), r.bottom() + 1, std::max(size.width(), 24), CGrid::kCaption), Qt::AlignLeft | Qt::AlignTop,
                   QString::number(m_doc->Label(k)));
    }
}

void CGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

std::optional<GridPoint> CGridView::PointAt(QPoint pos) const { return m_view.At(pos.x(), pos.y()); }

// Repaints just the part the viewer reports as changed, converted from image pixels to the
// viewport. At zoom 8 with the image at 100, columns 3 up to 5 become 16 screen pixels from 124.
void CGridView::UpdateStroke() {
    const Area dirty = m_viewer ? m_viewer->TakeDirty() : Area{};
    if (dirty.Empty() || !m_view.Large()) return;
    const auto layout = m_view.Layout();
    const auto z = static_cast<int>(layout.zoom);
    viewport()->update(QRect(static_cast<int>(layout.at.x + dirty.left * z), static_cast<int>(layout.at.y + dirty.top * z),
                             static_cast<int>((dirty.right - dirty.left) * z), static_cast<int>((dirty.bottom - dirty.top) * z)));
}

namespace {
DrawKeys KeysOf(Qt::KeyboardModifiers mods) {
    // Without the comparison the flags would not convert to bool inside the braces.
    return {(mods & Qt::ShiftModifier) != 0, (mods & Qt::AltModifier) != 0};
}
}  // namespace

void CGridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    UpdatePointer();
    // A pan comes before drawing and dragging, so a move belongs to one of them at a time.
    if (m_panFrom) {
        if (m_viewer && m_viewer->PanBy(at.x() - m_panFrom->x(), at.y() - m_panFrom->y())) viewport()->update();
        // Each move pans by the distance since the last one, so the starting point has to follow
        // the pointer.
        m_panFrom = at;
        return;
    }
    if (m_viewer && m_viewer->PointerMove(at.x(), at.y())) {
        UpdateStroke();
        emit Hovered(PointAt(at));
        return;
    }
    // A press on a selected cell turns into a drag only past the platform's drag distance; a
    // slightly shaky click remains a click.
    if (m_pressedOnSelected && (event->buttons() & Qt::LeftButton) &&
        (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        viewport()->setCursor(Qt::DragMoveCursor);
        m_pointerSet = false;
    }
    emit Hovered(PointAt(at));
}

// Offers the press in a fixed order: pan, the offer to edit a picture, drawing, and last
// selection. Each of the first three returns, so a press that was taken doesn't alter the
// selection too.
void CGridView::mousePressEvent(QMouseEvent* event) {
    const auto mods = event->modifiers();
    if ((event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_spaceHeld)) && m_view.Large()) {
        // Notes that Space served to pan, so that letting it go doesn't start playing as well. A
        // pan with the middle button alone leaves this false.
        m_spaceDragged = m_spaceHeld;
        m_panFrom = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_pointerSet = false;
        return;
    }
    // Over the image shown large, on a bank open for editing, the pointer draws.
    const QPoint pos = event->position().toPoint();
    if (m_viewer && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
        m_viewer->OffersPictureEdit(pos.x(), pos.y())) {
        emit PictureEditOffered();
        return;
    }
    if (m_viewer && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
        m_viewer->PointerDown(pos.x(), pos.y(), event->button() == Qt::LeftButton ? MouseButton::kLeft : MouseButton::kRight,
                              KeysOf(mods))) {
        setFocus();
        if (m_viewer->Drawing().TakePicked()) emit ColourPicked();
        UpdateStroke();
        return;
    }
    // Shift wins over Ctrl when both are held.
    const Select how = mods & Qt::ShiftModifier ? Select::Extend : mods & Qt::ControlModifier ? Select::Toggle : Select::Only;
    const auto point = PointAt(event->position().toPoint());
    m_dragging = false;
    m_pressedOnSelected.reset();
    // A plain press on a selected cell keeps the selection, which a drag then moves.
    const bool large = m_view.Large().has_value();
    if (point && !large && how == Select::Only && event->button() == Qt::LeftButton && m_selection.IsSelected(point->cell)) {
        // The choice between moving the selection and reducing it to this cell waits until the
        // button is released.
        m_pressedOnSelected = point->cell;
        m_pressAt = event->position().toPoint();
    } else if (point && !large && !(event->button() == Qt::RightButton && m_selection.IsSelected(point->cell))) {
        // The right button on a selected image keeps the selection for its menu.
        SetCurrent(point->cell, how);
    }
    setFocus();
}

void CGridView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_view.Frame()) return;
    // Over an image drawn on, the right button draws in the secondary colour.
    if (m_viewer && m_viewer->EditDoc() && m_view.PixelAt(event->pos().x(), event->pos().y())) return;
    const auto point = PointAt(event->pos());
    // The flag says whether the menu is for an image: the pointer is on one, or a single image is
    // shown and the place doesn't matter.
    emit ContextRequested(point.has_value() || m_view.Single(), event->globalPos());
}

void CGridView::mouseReleaseEvent(QMouseEvent* event) {
    // Closes a pan before anything else is tried, so its release is not taken for the end of a
    // stroke or a click.
    if (m_panFrom && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
        m_panFrom.reset();
        viewport()->unsetCursor();
        m_pointerSet = false;
        UpdatePointer();
        return;
    }
    if (m_viewer && m_viewer->Pointing()) {
        const QPoint pos = event->position().toPoint();
        const bool drawn = m_viewer->PointerUp(pos.x(), pos.y());
        viewport()->update();  // a step drawn is read again by the window's Refresh
        if (drawn) emit Drawn();
        return;
    }
    // Both are copied and cleared before any signal goes out, so a handler that comes back into
    // the grid finds no press pending.
    const auto pressed = m_pressedOnSelected;
    const bool dragged = m_dragging;
    m_pressedOnSelected.reset();
    m_dragging = false;
    viewport()->unsetCursor();
    m_pointerSet = false;
    if (!pressed) return;
    const auto point = PointAt(event->position().toPoint());
    // Dropping on an unselected cell asks for the move; dropping on a selected one or on empty
    // space does nothing and keeps the selection. A press that never became a drag selects its
    // cell alone.
    if (dragged && point && !m_selection.IsSelected(point->cell)) emit MoveRequested(point->cell);
    else if (!dragged) SetCurrent(*pressed, Select::Only);
}

void CGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    // While frames show, a double click only asks to stop and leaves the layout alone.
    if (m_view.Frame()) {
        emit StopRequested();
        return;
    }
    if (const auto point = PointAt(event->position().toPoint())) {
        // The image is made current first, so that the switch to a single image shows the one
        // clicked.
        m_selection.PointAt(point->cell);
        SetSingle(!m_view.Single());
    } else if (m_view.Single()) {
        SetSingle(false);
    }
}

bool CGridView::event(QEvent* event) {
    // Space is Play's key; where it moves the image, the grid takes it first.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && m_viewer && m_viewer->SpacePans()) {
            // Accepting the override makes Qt deliver Space as an ordinary key press instead of
            // triggering the shortcut.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CGridView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat sends releases while the key is still down; taking them would end the pan early.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_spaceHeld) {
        m_spaceHeld = false;
        m_panFrom.reset();
        viewport()->unsetCursor();
        m_pointerSet = false;
        UpdatePointer();
        // Space pressed and let go without a pan still plays, since event() kept the key from the
        // shortcut.
        if (!m_spaceDragged) emit PlayRequested();
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

// Keys pass through in order: Space for panning, the viewer's editing, the frames, and then the
// grid. The viewer's calls report whether they used the key, so Escape or an arrow it has no use
// for still reaches the later steps.
void CGridView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && m_viewer && m_viewer->SpacePans()) {
        if (!event->isAutoRepeat() && !m_spaceHeld) {
            m_spaceHeld = true;
            m_spaceDragged = false;
            viewport()->setCursor(Qt::OpenHandCursor);
            m_pointerSet = false;
        }
        // Repeats of a held Space are swallowed too, without resetting m_spaceDragged.
        return;
    }
    // Escape takes a stroke back, puts a floating piece back or drops the rectangle; Enter
    // puts the piece down; the arrows nudge it.
    if (m_viewer && event->key() == Qt::Key_Escape && m_viewer->Escape()) {
        // The changed area is taken and dropped, because the whole viewport is repainted next.
        m_viewer->TakeDirty();
        viewport()->update();
        return;
    }
    if (m_viewer && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_viewer->Marquee().Floating()) {
        m_viewer->PlaceFloating();
        viewport()->update();
        emit Drawn();
        return;
    }
    if (m_viewer && !(event->modifiers() & Qt::AltModifier)) {
        const int dx = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
        const int dy = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
        if ((dx || dy) && m_viewer->Nudge(dx, dy)) {
            UpdateStroke();
            return;
        }
    }
    if (!m_doc || m_doc->Count() == 0) return QAbstractScrollArea::keyPressEvent(event);
    // Alt with the arrows belongs to the window's Move Earlier and Move Later.
    if (event->modifiers() & Qt::AltModifier) return QAbstractScrollArea::keyPressEvent(event);
    const Select how = event->modifiers() & Qt::ShiftModifier ? Select::Extend : Select::Only;
    if (m_view.Frame()) {
        // While frames show, the arrows step and Escape stops; other keys go to the base class and
        // can't move the selection.
        switch (event->key()) {
            case Qt::Key_Left: emit StepRequested(-1); return;
            case Qt::Key_Right: emit StepRequested(1); return;
            case Qt::Key_Escape: emit StopRequested(); return;
            default: return QAbstractScrollArea::keyPressEvent(event);
        }
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: SetSingle(!m_view.Single()); return;
        case Qt::Key_Escape: SetSingle(false); return;
        default: break;
    }
    GridKey move;
    switch (event->key()) {
        case Qt::Key_Left: move = GridKey::kLeft; break;
        case Qt::Key_Right: move = GridKey::kRight; break;
        case Qt::Key_Up: move = GridKey::kUp; break;
        case Qt::Key_Down: move = GridKey::kDown; break;
        case Qt::Key_Home: move = GridKey::kHome; break;
        case Qt::Key_End: move = GridKey::kEnd; break;
        case Qt::Key_PageUp: move = GridKey::kPageUp; break;
        case Qt::Key_PageDown: move = GridKey::kPageDown; break;
        default: return QAbstractScrollArea::keyPressEvent(event);
    }
    // The model works out the target from the current cell, as the number of cells in a row and
    // page is its knowledge.
    SetCurrent(m_view.MovedBy(move, Current()), how);
}

void CGridView::wheelEvent(QWheelEvent* event) {
    // Whole notches of 120; a fine wheel's smaller turn counts as one.
    const int delta = event->angleDelta().y();
    // 240 gives 2, -120 gives -1 and a small turn of 30 gives 1. A delta of 0, as from a purely
    // sideways wheel, gives 0.
    const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0) - (delta < 0);
    if ((event->modifiers() & Qt::ControlModifier) && m_viewer && m_view.Large()) {
        // Around the pointer.
        const QPoint at = event->position().toPoint();
        if (notches && m_viewer->WheelZoom(notches, at.x(), at.y())) {
            viewport()->update();
            UpdatePointer();
            emit ZoomChanged(m_view.ShownZoom());
        }
        // Returns even if the zoom didn't change, so that Ctrl with the wheel never scrolls or
        // pans the large image.
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        SetZoom(m_view.Zoom() + notches);
        return;
    }
    // One image large and larger than the view: the wheel moves it (with Shift, sideways).
    if (m_viewer && m_view.Large() && m_view.LargeZoom() > 0) {
        // The step has the sign of a mouse drag: two notches at a line step of 16 move the image
        // as a drag of 32 pixels would.
        const int step = notches * static_cast<int>(m_view.LineStep());
        const bool sideways = event->modifiers() & Qt::ShiftModifier;
        if (m_viewer->PanBy(sideways ? step : 0, sideways ? 0 : step)) viewport()->update();
        return;
    }
    // The base class passes the turn to the scroll bar, whose change arrives in scrollContentsBy.
    QAbstractScrollArea::wheelEvent(event);
}

// Shows a damaged cell's fault as its tooltip. Elsewhere it hides a tooltip still showing, so that
// the words of one cell don't linger over another.
bool CGridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const auto point = PointAt(help->pos());
        if (point && m_doc) {
            const std::string fault = FaultOf(point->cell);
            if (!fault.empty()) {
                QToolTip::showText(help->globalPos(), QString::fromStdString(fault), this);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace zelview
