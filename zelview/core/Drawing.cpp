/*
 * Holds the drawing state and turns a press, drags and a release into edits of one image's
 * indices. Press keeps the image twice, as it was and as a working copy; Drag changes the copy and
 * Release hands it over if any pixel differs. Brush tools add to the copy, while shapes are undone
 * and redrawn at each position. Changed areas collect until TakeDirty, and Drag and Release do
 * nothing unless a stroke is active.
 */
#include "zelview/core/Drawing.h"

#include <algorithm>

namespace zelview {

const std::vector<ToolInfo>& Tools() {
    static const std::vector<ToolInfo> tools = {
        {ToolId::kPencil, "Pencil", "&Pencil", "B", ToolCursor::kBrush,
         "draws with the brush in the primary colour (the right button: the secondary); Shift and a click draws a line from the last point"},
        {ToolId::kEraser, "Eraser", "&Eraser", "E", ToolCursor::kBrush, "draws with the brush in index 0"},
        {ToolId::kEyedropper, "Eyedropper", "Eye&dropper", "I", ToolCursor::kEyedropper,
         "takes the index under the pointer as the primary colour (the right button: the secondary); Alt with any tool does the same"},
        {ToolId::kFill, "Fill", "&Fill", "G", ToolCursor::kFill,
         "fills the 4-connected area of one index; with Shift, every pixel of that index in the image"},
        {ToolId::kLine, "Line", "&Line", "L", ToolCursor::kCrosshair, "draws a line with the brush from the press to the release"},
        {ToolId::kRectangle, "Rectangle", "&Rectangle", "U", ToolCursor::kCrosshair, "draws a rectangle from the press to the release; filled with Shift"},
        {ToolId::kEllipse, "Ellipse", "Ell&ipse", "O", ToolCursor::kCrosshair, "draws an ellipse within the press and the release; filled with Shift"},
        {ToolId::kShade, "Shade", "&Shade", "D", ToolCursor::kBrush,
         "steps each pixel's index one up (the right button: down) within the palette panel's range, once a pass"},
        {ToolId::kSelect, "Select", "Selec&t", "M", ToolCursor::kCrosshair,
         "drags out a rectangle; a drag inside it moves its pixels, which float until a click outside or Enter puts them down "
         "(Escape puts them back); the arrow keys nudge it, Delete clears it to index 0, and Copy, Cut and Paste take and float a piece"},
    };
    return tools;
}

// Indexes the table by the enum's value, so the rows must stay in the order of ToolId.
const ToolInfo& ToolOf(ToolId id) { return Tools()[static_cast<std::size_t>(id)]; }

std::optional<ToolId> ToolOfKey(char key) {
    // Only ASCII letters are folded: 'b' becomes 'B' and finds the pencil.
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    for (const ToolInfo& t : Tools())
        if (t.key[0] == key && t.key[1] == '\0') return t.id;
    return std::nullopt;
}

void CDrawing::SetBrush(Brush brush) {
    brush.size = std::clamp(brush.size, kMinBrush, kMaxBrush);
    m_brush = brush;
}

// Takes the ends in either order: (200, 50) is kept as 50 to 200.
void CDrawing::SetShadeRange(std::uint8_t lo, std::uint8_t hi) {
    m_shadeLo = std::min(lo, hi);
    m_shadeHi = std::max(lo, hi);
}

void CDrawing::Press(std::uint64_t k, Raster image, std::int64_t x, std::int64_t y, MouseButton b, DrawKeys keys) {
    // A stroke still active is dropped first, while its own image and size are there to mark as
    // dirty.
    Cancel();
    const ToolId tool = keys.alt ? ToolId::kEyedropper : m_tool;
    if (tool == ToolId::kSelect) return;  // the rectangle's (CMarquee), not a stroke
    if (tool == ToolId::kEyedropper) {
        if (image.Inside(x, y)) {
            SetColour(b, image.At(x, y));
            m_picked = true;
        }
        return;
    }
    // The tool and index are fixed here, so SetTool or SetColour during a drag affects only the
    // next stroke.
    m_stroke = tool;
    m_image = k;
    // Copied before the move on the next line empties `image`.
    m_before = image;
    m_now = std::move(image);
    m_touched.clear();
    // An empty area makes the first Shape restore nothing; a leftover one would refer to the
    // previous stroke's image.
    m_shape = {};
    m_index = tool == ToolId::kEraser ? std::uint8_t{0} : Colour(b);
    m_up = b == MouseButton::kLeft;
    m_filled = keys.shift;
    // Last equals start, so the first Paint is a line of one point.
    m_startX = m_lastX = x;
    m_startY = m_lastY = y;
    switch (tool) {
        case ToolId::kFill:
            // At needs a pixel inside the image, so Shift outside it replaces nothing.
            m_dirty.Add(keys.shift ? (m_now.Inside(x, y) ? ReplaceIndex(m_now, m_now.At(x, y), m_index) : Area{}) : Fill(m_now, x, y, m_index));
            break;
        case ToolId::kLine:
        case ToolId::kRectangle:
        case ToolId::kEllipse: Shape(x, y); break;
        default:
            // Shift and a click: a line from where the last stroke on this image ended.
            if (keys.shift && m_previousEnd && m_previousImage == k && tool != ToolId::kShade)
                m_dirty.Add(StrokeLine(m_now, m_previousEnd->first, m_previousEnd->second, x, y, m_brush, m_index));
            else Paint(x, y);
    }
}

void CDrawing::Paint(std::int64_t x, std::int64_t y) {
    // Successive segments share an end point, and a drag may turn back; m_touched lasts from press
    // to release, so such pixels step once.
    if (m_stroke == ToolId::kShade) {
        // Every pixel on the way, once.
        for (const auto& [px, py] : LinePoints(m_lastX, m_lastY, x, y))
            m_dirty.Add(Shade(m_now, px, py, m_brush, m_shadeLo, m_shadeHi, m_up, m_touched));
    } else {
        m_dirty.Add(StrokeLine(m_now, m_lastX, m_lastY, x, y, m_brush, m_index));
    }
}

void CDrawing::Shape(std::int64_t x, std::int64_t y) {
    // Drawn again over the image as it was: what the last position drew goes, and only that
    // is put back.
    for (std::int64_t py = m_shape.top; py < m_shape.bottom; ++py)
        for (std::int64_t px = m_shape.left; px < m_shape.right; ++px) m_now.At(px, py) = m_before.At(px, py);
    m_dirty.Add(m_shape);
    switch (m_stroke) {
        case ToolId::kLine: m_shape = StrokeLine(m_now, m_startX, m_startY, x, y, m_brush, m_index); break;
        case ToolId::kRectangle: m_shape = Rectangle(m_now, m_startX, m_startY, x, y, m_filled, m_index); break;
        default: m_shape = Ellipse(m_now, m_startX, m_startY, x, y, m_filled, m_index);
    }
    m_dirty.Add(m_shape);
}

void CDrawing::Drag(std::int64_t x, std::int64_t y) {
    // A release where the last drag ended draws nothing more.
    if (!m_image || (x == m_lastX && y == m_lastY)) return;
    switch (m_stroke) {
        case ToolId::kFill: break;
        case ToolId::kLine:
        case ToolId::kRectangle:
        case ToolId::kEllipse: Shape(x, y); break;
        default: Paint(x, y);
    }
    // Updated after painting, since Paint starts its line from the old position.
    m_lastX = x;
    m_lastY = y;
}

std::optional<Raster> CDrawing::Release(std::int64_t x, std::int64_t y) {
    if (!m_image) return std::nullopt;
    Drag(x, y);
    // Recorded for every finished stroke, even one that changed nothing, so a later Shift and
    // click can start here.
    m_previousEnd = {{x, y}};
    m_previousImage = m_image;
    m_image.reset();
    // Drawing index 1 over pixels that are all 1 gives no result.
    if (m_now.pixels == m_before.pixels) return std::nullopt;
    return std::move(m_now);
}

void CDrawing::Cancel() {
    if (!m_image) return;
    // The whole image is marked because the whole copy is put back.
    m_dirty.Add(Area{0, 0, m_now.width, m_now.height});
    m_image.reset();
    m_now = m_before;
}

Area CDrawing::TakeDirty() {
    const Area dirty = m_dirty;
    m_dirty = {};
    return dirty;
}

bool CDrawing::TakePicked() {
    const bool picked = m_picked;
    m_picked = false;
    return picked;
}

}  // namespace zelview
