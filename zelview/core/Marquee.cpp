/*
 * Tracks a rectangle on one image and the pixels that float over it. Press lifts the pixels under
 * the rectangle or starts a new one, and Drag, Release and Nudge move what is there. While a piece
 * floats, m_before is the untouched image, m_base the image under the piece and m_shown the two
 * composed; Place hands back m_shown and Cancel returns to m_before. Areas exclude their right and
 * bottom edges, and changed ones gather in m_dirty until TakeDirty.
 */
#include "zelview/core/Marquee.h"

#include <algorithm>

namespace zelview {

namespace {

// The rectangle of the pixels from (x0, y0) to (x1, y1), both in, within `image`.
Area Within(const Raster& image, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    // The + 1 makes the last pixel, which is included, an excluded edge. On a 6 x 4 image, (4, 3)
    // to (9, -2) gives left 4, top 0, right min(6, 10) = 6 and bottom min(4, 4) = 4.
    Area a{std::max<std::int64_t>(0, std::min(x0, x1)), std::max<std::int64_t>(0, std::min(y0, y1)),
           std::min<std::int64_t>(image.width, std::max(x0, x1) + 1), std::min<std::int64_t>(image.height, std::max(y0, y1) + 1)};
    return a.Empty() ? Area{} : a;
}

Area Clipped(const Area& a, const Raster& image) {
    const Area c{std::max<std::int64_t>(a.left, 0), std::max<std::int64_t>(a.top, 0), std::min<std::int64_t>(a.right, image.width),
                 std::min<std::int64_t>(a.bottom, image.height)};
    return c.Empty() ? Area{} : c;
}

}  // namespace

std::optional<Raster> CMarquee::Press(std::uint64_t k, const Raster& image, std::int64_t x, std::int64_t y) {
    const bool inside = m_image == k && x >= m_bounds.left && x < m_bounds.right && y >= m_bounds.top && y < m_bounds.bottom;
    m_pressX = x;
    m_pressY = y;
    if (inside) {
        m_drag = Grab::kMove;
        m_startLeft = m_bounds.left;
        m_startTop = m_bounds.top;
        // A piece already floating is not lifted again, which would lose the first lift's origin
        // and m_before.
        if (!m_floating) Lift(image);
        return std::nullopt;
    }
    std::optional<Raster> placed = Place();
    const Area old = m_bounds;
    Clear();
    m_dirty.Add(old);
    m_image = k;
    m_drag = Grab::kNew;
    m_base = image;  // the image's size, for the rectangle's bounds
    m_bounds = Within(image, x, y, x, y);
    m_dirty.Add(m_bounds);
    return placed;
}

void CMarquee::Drag(std::int64_t x, std::int64_t y) {
    // Measured from the press, not from the last drag: a piece at left 1, pressed at x 1 and
    // dragged to 4, goes to 1 + 4 - 1 = 4.
    if (m_drag == Grab::kMove) MoveTo(m_startLeft + x - m_pressX, m_startTop + y - m_pressY);
    else if (m_drag == Grab::kNew) {
        m_dirty.Add(m_bounds);
        m_bounds = Within(m_base, m_pressX, m_pressY, x, y);
        m_dirty.Add(m_bounds);
    }
}

void CMarquee::Release(std::int64_t x, std::int64_t y) {
    Drag(x, y);
    // Only the end point counts, so a drag that returns to its first pixel is a click too.
    const bool click = m_drag == Grab::kNew && x == m_pressX && y == m_pressY;
    m_drag = Grab::kNone;
    if (click || (!m_floating && m_bounds.Empty())) {
        const Area old = m_bounds;
        Clear();
        m_dirty.Add(old);
    }
}

bool CMarquee::Nudge(std::int64_t dx, std::int64_t dy, const Raster& image) {
    if (!m_image || m_bounds.Empty()) return false;
    if (!m_floating) Lift(image);
    MoveTo(m_bounds.left + dx, m_bounds.top + dy);
    return true;
}

void CMarquee::Lift(const Raster& image) {
    m_before = image;
    m_base = image;
    m_origin = m_bounds;
    // Must run while m_floating is still false, or Piece would return the old m_piece instead of
    // cutting from the image.
    m_piece = Piece(image);
    for (std::int64_t y = m_bounds.top; y < m_bounds.bottom; ++y)
        for (std::int64_t x = m_bounds.left; x < m_bounds.right; ++x) m_base.At(x, y) = 0;
    m_floating = true;
    m_pasted = false;
    Compose();
}

void CMarquee::MoveTo(std::int64_t left, std::int64_t top) {
    m_dirty.Add(Clipped(m_bounds, m_base));
    // Left unclipped, so pixels pushed past an edge come back: on a 6 wide image, a piece nudged
    // from left 1 to 6 is hidden, and at 5 its first column shows again.
    m_bounds = {left, top, left + m_piece.width, top + m_piece.height};
    m_dirty.Add(Clipped(m_bounds, m_base));
    Compose();
}

void CMarquee::Compose() {
    // Starting from m_base each time keeps the piece from leaving a trail.
    m_shown = m_base;
    const Area in = Clipped(m_bounds, m_shown);
    for (std::int64_t y = in.top; y < in.bottom; ++y)
        for (std::int64_t x = in.left; x < in.right; ++x) m_shown.At(x, y) = m_piece.At(x - m_bounds.left, y - m_bounds.top);
}

std::optional<Raster> CMarquee::Place() {
    if (!m_floating) return std::nullopt;
    // m_pasted stays as it was, so StepName still names the step after this returns.
    m_floating = false;
    m_drag = Grab::kNone;
    m_bounds = Clipped(m_bounds, m_shown);
    if (m_bounds.Empty()) m_image.reset();
    m_base = m_shown;
    if (m_shown.pixels == m_before.pixels) return std::nullopt;
    return m_shown;
}

bool CMarquee::Cancel() {
    if (!m_image) return false;
    m_drag = Grab::kNone;
    if (m_floating) {
        m_dirty.Add(Clipped(m_bounds, m_base));
        m_dirty.Add(m_origin);
        m_floating = false;
        m_base = m_before;
        if (m_pasted) {
            m_image.reset();
            m_bounds = {};
        } else {
            m_bounds = m_origin;
        }
        return true;
    }
    const Area old = m_bounds;
    Clear();
    m_dirty.Add(old);
    return true;
}

// Empties m_dirty too, so Press, Release and Cancel save the old bounds before calling it and add
// them afterwards.
void CMarquee::Clear() {
    m_image.reset();
    m_bounds = {};
    m_floating = m_pasted = false;
    m_drag = Grab::kNone;
    m_before = m_base = m_piece = m_shown = Raster{};
    m_dirty = {};
}

Raster CMarquee::Piece(const Raster& image) const {
    if (m_floating) return m_piece;
    const Area in = Clipped(m_bounds, image);
    Raster piece{static_cast<std::uint32_t>(in.right - in.left), static_cast<std::uint32_t>(in.bottom - in.top), {}};
    // Widening one factor first keeps the product out of 32-bit arithmetic.
    piece.pixels.reserve(std::size_t{piece.width} * piece.height);
    for (std::int64_t y = in.top; y < in.bottom; ++y)
        for (std::int64_t x = in.left; x < in.right; ++x) piece.pixels.push_back(image.At(x, y));
    return piece;
}

void CMarquee::Float(std::uint64_t k, const Raster& image, Raster piece, std::int64_t x, std::int64_t y) {
    // A piece still floating is dropped here, not put down; to keep it, call Place first.
    Clear();
    m_image = k;
    m_before = m_base = image;
    m_piece = std::move(piece);
    m_floating = m_pasted = true;
    m_bounds = {x, y, x + m_piece.width, y + m_piece.height};
    m_origin = m_bounds;
    m_dirty.Add(Clipped(m_bounds, m_base));
    Compose();
}

Area CMarquee::TakeDirty() {
    const Area dirty = m_dirty;
    m_dirty = {};
    return dirty;
}

}  // namespace zelview
