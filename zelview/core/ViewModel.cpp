/*
 * Turns the viewport's size, the zoom and the scroll into places for cells or for one image large,
 * and points back into cells and pixels. Large() decides between the two: a playback's frame
 * first, then the single image, else the grid. Geometry is computed on demand, so a new size,
 * scale, zoom or document needs m_top clamped again through ScrollTo. Grid places are content
 * rows, less m_top in the viewport; the large image is kept as a zoom and an offset from the
 * centre, bounded by Placed.
 */
#include "zelview/core/ViewModel.h"

#include <algorithm>

#include "zelview/core/PointProbe.h"

namespace zelview {

namespace {
// One image large keeps this much of the viewport free around it (FrameZoom's margin).
constexpr int kLargeMargin = 16;

// Where a side of `shown` pixels starts in a viewport side of `view`, moved `pan` from the
// centre: centred while it fits, else no further than to show its edge past half the margin.
std::int64_t Placed(std::int64_t view, std::int64_t shown, std::int64_t pan) {
    const std::int64_t centred = (view - shown) / 2;
    if (shown <= view - kLargeMargin) return centred;
    // The test above ensures what clamp requires, a lower bound no greater than the upper: shown
    // is over view - 16, so view - 8 - shown is under 8. With view 216 and shown 800 the start
    // stays within -592 ... 8.
    return std::clamp(centred + pan, view - kLargeMargin / 2 - shown, std::int64_t{kLargeMargin / 2});
}
}  // namespace

void CViewModel::SetViewport(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // The width sets the columns and so the content's height; the old scroll may now lie past the
    // end.
    ScrollTo(m_top);
}

void CViewModel::SetScale(int scale) {
    m_scale = std::max(scale, 1);
    ScrollTo(m_top);
}

void CViewModel::SetDocument(const CDocument* doc, bool keepPlace) {
    m_doc = doc;
    // Frame numbers count the old document's images and may not exist in the new one.
    m_frame.reset();
    m_onion.reset();
    if (!keepPlace) {
        m_top = 0;
        m_single = false;
        m_largeZoom = 0;
        m_panX = m_panY = 0;
    }
    if (!m_doc || m_doc->Count() == 0) m_single = false;
    ScrollTo(m_top);
}

bool CViewModel::SetZoom(int zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom) return false;
    m_zoom = zoom;
    ScrollTo(m_top);
    ScrollToCell(m_selection.Current());
    return true;
}

int CViewModel::FitZoom() const {
    if (!m_doc) return kMinZoom;
    // Grid multiplies the zoom by the scale, so the fit is sought in the width before scaling.
    return zelview::FitZoom(m_doc->CellWidth(), m_doc->CellHeight(), m_doc->Count(), m_width / m_scale);
}

void CViewModel::SetSingle(bool on) {
    on = on && m_doc && m_doc->Count() > 0;
    if (on == m_single) return;
    m_single = on;
    if (!on) {
        ScrollTo(m_top);
        ScrollToCell(m_selection.Current());
    }
}

void CViewModel::ShowFrame(std::uint64_t k, std::optional<std::uint64_t> onion) {
    // A frame out of range leaves the one shown. m_top is not touched here, so EndFrames can
    // return to the grid's scroll.
    if (!m_doc || k >= m_doc->Count()) return;
    m_frame = k;
    m_onion = onion && *onion < m_doc->Count() ? onion : std::nullopt;
}

void CViewModel::EndFrames() {
    m_frame.reset();
    m_onion.reset();
    ScrollTo(m_top);
}

std::optional<std::uint64_t> CViewModel::Large() const {
    if (!m_doc || m_doc->Count() == 0) return std::nullopt;
    if (m_frame) return m_frame;
    // The caller's selection may point past a document that got shorter; the test for 0 above
    // keeps Count() - 1 from wrapping.
    if (m_single) return std::min(m_selection.Current(), m_doc->Count() - 1);
    return std::nullopt;
}

CGrid CViewModel::Grid() const {
    return m_doc ? CGrid(m_doc->CellWidth(), m_doc->CellHeight(), m_zoom * m_scale) : CGrid(1, 1, m_zoom * m_scale);
}

std::int64_t CViewModel::ContentHeight() const {
    if (!m_doc || Large()) return 0;
    return Grid().ContentHeight(m_doc->Count(), m_width);
}

std::int64_t CViewModel::MaxTop() const { return std::max<std::int64_t>(0, ContentHeight() - m_height); }

bool CViewModel::ScrollTo(std::int64_t top) {
    // One image large has a content height of 0, so the range is 0 ... 0 and a call then drops the
    // grid's scroll.
    top = std::clamp<std::int64_t>(top, 0, MaxTop());
    if (top == m_top) return false;
    m_top = top;
    return true;
}

void CViewModel::ScrollToCell(std::uint64_t k) {
    if (!m_doc || Large()) return;
    const CGrid grid = Grid();
    // The cell's whole box, its margin and caption with it: the first row scrolls to the top.
    const std::int64_t y = grid.Origin(k, m_width).second - CGrid::kGap / 2, box = grid.BoxHeight();
    if (y < m_top) ScrollTo(y);
    else if (y + box > m_top + m_height) ScrollTo(y + box - m_height);
}

std::pair<std::uint64_t, std::uint64_t> CViewModel::Visible() const {
    if (!m_doc || Large()) return {0, 0};
    return Grid().Visible(m_doc->Count(), m_width, m_top, m_height);
}

CViewModel::Rect CViewModel::CellRect(std::uint64_t k) const {
    const CGrid grid = Grid();
    const auto [x, y] = grid.Origin(k, m_width);
    return {x, y - m_top, grid.ShownWidth(), grid.ShownHeight()};
}

std::optional<CellView> CViewModel::GridRead() const {
    const CGrid grid = Grid();
    if (!m_doc || !grid.Scaled()) return std::nullopt;
    return CellView{0, 0, m_doc->CellWidth(), m_doc->CellHeight(), static_cast<std::uint32_t>(grid.ShownWidth()),
                    static_cast<std::uint32_t>(grid.ShownHeight())};
}

CViewModel::LargeLayout CViewModel::Layout() const {
    LargeLayout layout;
    if (!m_doc) return layout;
    const std::int64_t w = std::max<std::uint32_t>(m_doc->CellWidth(), 1), h = std::max<std::uint32_t>(m_doc->CellHeight(), 1);
    const std::int64_t roomW = std::max(m_width - kLargeMargin, 1), roomH = std::max(m_height - kLargeMargin, 1);
    std::int64_t shownW = 0, shownH = 0;
    // m_largeZoom outlasts a change of document that keeps the place, so whether this image can be
    // read whole is asked again.
    if (m_largeZoom > 0 && ProbedWhole(*m_doc)) {
        layout.zoom = m_largeZoom;
        shownW = w * layout.zoom;
        shownH = h * layout.zoom;
        layout.at = {Placed(m_width, shownW, m_panX), Placed(m_height, shownH, m_panY), shownW, shownH};
        return layout;
    }
    if (ProbedWhole(*m_doc) && w <= roomW && h <= roomH) {
        layout.zoom = FrameZoom(m_doc->CellWidth(), m_doc->CellHeight(), m_width, m_height);
        shownW = w * layout.zoom;
        shownH = h * layout.zoom;
    } else {
        // Scaled down by the side that needs it most, the other kept in proportion.
        const bool byWidth = w * roomH >= h * roomW;
        // 300 x 100 in a room of 200 x 200 is bound by its width: 200 wide, 100 * 200 / 300 = 66
        // high. The min keeps an image that fits but can't be read whole at its own size; the max
        // keeps a very thin one at least a pixel wide.
        shownW = std::max<std::int64_t>(1, std::min(w, byWidth ? roomW : w * roomH / h));
        shownH = std::max<std::int64_t>(1, std::min(h, byWidth ? h * roomW / w : roomH));
        layout.read = CellView{0, 0, m_doc->CellWidth(), m_doc->CellHeight(), static_cast<std::uint32_t>(shownW),
                               static_cast<std::uint32_t>(shownH)};
    }
    layout.at = {(m_width - shownW) / 2, (m_height - shownH) / 2, shownW, shownH};
    return layout;
}

bool CViewModel::LargeZooms() const { return m_doc && Large() && ProbedWhole(*m_doc); }

bool CViewModel::SetLargeZoom(int zoom, std::optional<std::pair<std::int64_t, std::int64_t>> around) {
    if (!LargeZooms()) return false;
    // Taken before m_largeZoom changes, since Layout reads it.
    const LargeLayout old = Layout();
    zoom = std::clamp(zoom, 0, kMaxLargeZoom);
    if (zoom == m_largeZoom && (zoom != 0 || (m_panX == 0 && m_panY == 0))) return false;
    if (zoom == 0) {
        m_largeZoom = 0;
        m_panX = m_panY = 0;
        return true;
    }
    // The image's point under `around` stays under it.
    const auto [px, py] = around ? *around : std::pair<std::int64_t, std::int64_t>{m_width / 2, m_height / 2};
    const std::int64_t w = std::max<std::uint32_t>(m_doc->CellWidth(), 1), h = std::max<std::uint32_t>(m_doc->CellHeight(), 1);
    // The point's place in the image, as shown now (whole at a zoom, or sampled to fit), at the new size.
    const std::int64_t x = px - (px - old.at.x) * w * zoom / std::max<std::int64_t>(old.at.width, 1);
    // Multiplied before dividing, to keep the fraction. A 100 x 50 image fitted at 2 in a height
    // of 216 starts at row 58; for py 99 and zoom 8 the new start is 99 - 41 * 50 * 8 / 100 = -65,
    // and (99 + 65) / 8 is still pixel row 20.
    const std::int64_t y = py - (py - old.at.y) * h * zoom / std::max<std::int64_t>(old.at.height, 1);
    m_largeZoom = zoom;
    // The offset is stored as Placed bounds it, which makes it 0 for a side that fits.
    m_panX = Placed(m_width, w * zoom, x - (m_width - w * zoom) / 2) - (m_width - w * zoom) / 2;
    m_panY = Placed(m_height, h * zoom, y - (m_height - h * zoom) / 2) - (m_height - h * zoom) / 2;
    // False when the picture stays the same, as from a fit at 2 to zoom 2 about the middle, though
    // m_largeZoom is now 2 and the zoom no longer follows the viewport.
    return old.zoom != zoom || old.at != Layout().at;
}

bool CViewModel::PanBy(std::int64_t dx, std::int64_t dy) {
    if (!m_doc || !Large() || m_largeZoom == 0) return false;
    const LargeLayout old = Layout();
    if (old.zoom <= 0) return false;
    const std::int64_t cx = (m_width - old.at.width) / 2, cy = (m_height - old.at.height) / 2;
    m_panX = Placed(m_width, old.at.width, old.at.x + dx - cx) - cx;
    m_panY = Placed(m_height, old.at.height, old.at.y + dy - cy) - cy;
    return Layout().at != old.at;
}

int CViewModel::ShownZoom() const {
    if (Large()) {
        const LargeLayout layout = Layout();
        // An image sampled to fit has no whole zoom, so the grid's is given instead.
        if (layout.zoom > 0) return layout.zoom;
    }
    return m_zoom;
}

std::optional<GridPoint> CViewModel::At(std::int64_t x, std::int64_t y) const {
    if (!m_doc || m_doc->Count() == 0) return std::nullopt;
    if (const auto large = Large()) {
        const Rect r = Layout().at;
        // Past this test both differences are at least 0 and below the shown sides, so the
        // unsigned casts hold and the pixel lies in the image: column 199 of 200, shown from 300,
        // gives 199 * 300 / 200 = 298.
        if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) return std::nullopt;
        const auto px = static_cast<std::uint64_t>(x - r.x) * m_doc->CellWidth() / static_cast<std::uint64_t>(r.width);
        const auto py = static_cast<std::uint64_t>(y - r.y) * m_doc->CellHeight() / static_cast<std::uint64_t>(r.height);
        return GridPoint{*large, static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py)};
    }
    return Grid().At(x, y + m_top, m_doc->Count(), m_width);
}

std::optional<std::pair<std::int64_t, std::int64_t>> CViewModel::PixelAt(std::int64_t x, std::int64_t y) const {
    if (!m_doc || !Large() || m_frame) return std::nullopt;
    const LargeLayout layout = Layout();
    if (layout.zoom <= 0 || layout.read) return std::nullopt;
    // Plain division rounds towards zero and would put a point just left of the image on pixel 0.
    // With side 8, -1 and -8 give -1 here, and -9 gives -2.
    const auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const std::int64_t side = layout.zoom;  // device pixels an image pixel
    return std::pair{floorDiv(x - layout.at.x, side), floorDiv(y - layout.at.y, side)};
}

std::uint64_t CViewModel::MovedBy(GridKey key, std::uint64_t current) const {
    if (!m_doc || m_doc->Count() == 0) return 0;
    const bool large = Large().has_value();
    const CGrid grid = Grid();
    const std::uint64_t columns = large ? 1 : grid.Columns(m_width);
    // Whole rows only, 3 for a height of 200 and boxes of 56, but at least 1 in a viewport lower
    // than a box.
    const std::uint64_t rows = large ? 1 : static_cast<std::uint64_t>(std::max<std::int64_t>(1, m_height / grid.BoxHeight()));
    return zelview::MovedBy(key, current, m_doc->Count(), columns, rows);
}

}  // namespace zelview
