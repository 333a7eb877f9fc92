#pragma once
// zelview's drawing tools, once for both windows: the table of tools (name, key, cursor, what
// a press, a drag and a release do), the two colours, the brush, the shade's range, and a
// stroke from press to release on one image's indices. The viewer makes a finished stroke
// one step of the bank (CViewer::EndStroke); a window passes the pointer in image pixels
// and draws Shown() over the image while a stroke is under way, redrawing TakeDirty().
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelview/core/Paint.h"

namespace zelview {

enum class ToolId { kPencil, kEraser, kEyedropper, kFill, kLine, kRectangle, kEllipse, kShade, kSelect };

enum class ToolCursor { kBrush, kCrosshair, kEyedropper, kFill };

struct ToolInfo {
    ToolId id;
    const char* name;      // "Pencil", as the toolbar, Help and the undo step name it
    const char* menuText;  // "&Pencil": the Tools menu's, & before its access key
    const char* key;       // "B": the key that chooses it
    ToolCursor cursor;
    const char* does;  // what a press, a drag and a release do, as Help says it
};
const std::vector<ToolInfo>& Tools();
const ToolInfo& ToolOf(ToolId id);
std::optional<ToolId> ToolOfKey(char key);

enum class MouseButton { kLeft, kRight };
struct DrawKeys {
    bool shift = false;  // lines from the last point; shapes filled; Fill every pixel of the index
    bool alt = false;    // the eyedropper, whatever the tool
};

class CDrawing {
public:
    ToolId Tool() const { return m_tool; }
    void SetTool(ToolId tool) { m_tool = tool; }
    const Brush& GetBrush() const { return m_brush; }
    void SetBrush(Brush brush);
    // The primary (left button) and secondary (right button) indices.
    std::uint8_t Colour(MouseButton b) const { return b == MouseButton::kLeft ? m_primary : m_secondary; }
    void SetColour(MouseButton b, std::uint8_t index) { (b == MouseButton::kLeft ? m_primary : m_secondary) = index; }
    void SwapColours() { std::swap(m_primary, m_secondary); }
    // The shade steps within lo ... hi (the palette panel's range).
    std::uint8_t ShadeLow() const { return m_shadeLo; }
    std::uint8_t ShadeHigh() const { return m_shadeHi; }
    void SetShadeRange(std::uint8_t lo, std::uint8_t hi);

    // A press at pixel (x, y) of image `k`, whose indices are `image`: the stroke begins. The
    // eyedropper's press takes the colour at once and begins none (Picked() says so).
    void Press(std::uint64_t k, Raster image, std::int64_t x, std::int64_t y, MouseButton b, DrawKeys keys);
    void Drag(std::int64_t x, std::int64_t y);
    // The stroke ended: the indices it made when they differ from the image's, else nothing.
    std::optional<Raster> Release(std::int64_t x, std::int64_t y);
    // Escape during a stroke: the image as it was.
    void Cancel();
    bool Active() const { return m_image.has_value(); }
    std::optional<std::uint64_t> Image() const { return m_image; }
    // The image as the stroke has it now, and the name of the step it will make.
    const Raster& Shown() const { return m_now; }
    std::string StepName() const { return ToolOf(m_stroke).name; }
    // What changed since the last call, in image pixels: a window redraws no more.
    Area TakeDirty();
    // The eyedropper took a colour since the last call.
    bool TakePicked();

private:
    void Paint(std::int64_t x, std::int64_t y);  // the stroke's tool at (x, y)
    void Shape(std::int64_t x, std::int64_t y);  // line, rectangle, ellipse from the press to here

    ToolId m_tool = ToolId::kPencil;
    Brush m_brush;
    std::uint8_t m_primary = 1, m_secondary = 0, m_shadeLo = 0, m_shadeHi = 255;
    // The stroke under way.
    std::optional<std::uint64_t> m_image;
    ToolId m_stroke = ToolId::kPencil;  // the tool it is made with (the eyedropper's with Alt)
    Raster m_before, m_now;
    std::uint8_t m_index = 0;  // the colour it draws
    bool m_up = true, m_filled = false;
    std::int64_t m_startX = 0, m_startY = 0, m_lastX = 0, m_lastY = 0;
    std::optional<std::pair<std::int64_t, std::int64_t>> m_previousEnd;  // where the last stroke ended, on its image
    std::optional<std::uint64_t> m_previousImage;
    std::vector<bool> m_touched;
    Area m_shape;  // what the line, rectangle or ellipse drew at the last position
    Area m_dirty;
    bool m_picked = false;
};

}  // namespace zelview
