/*
 * Turns a brush's pixel offsets into an enlarged two-ink outline with a hot spot. Each offset
 * becomes a zoom by zoom square, and a set of the same offsets tells which of its sides border on
 * no other brush pixel. Only those sides are inked, so the inside stays clear.
 */
#include "zelview/core/BrushCursor.h"

#include <algorithm>
#include <set>

namespace zelview {

std::optional<CursorImage> BrushCursor(const Brush& brush, int zoom) {
    const int size = std::clamp(brush.size, kMinBrush, kMaxBrush);
    const int side = size * zoom;
    if (zoom <= 0 || side < kMinCursorSide || side > kMaxCursorSide) return std::nullopt;
    const auto offsets = BrushPixels(brush);
    // Lowest offset, with division rounding toward zero: size 2 gives 0, size 3 gives -1, size 8
    // gives -3.
    const int from = -(size - 1) / 2;
    const std::set<std::pair<int, int>> in(offsets.begin(), offsets.end());
    CursorImage c;
    c.width = c.height = side;
    c.ink.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), CursorImage::kClear);
    const auto put = [&](int x, int y, std::uint8_t ink) {
        if (x < 0 || y < 0 || x >= side || y >= side) return;
        std::uint8_t& at = c.ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)];
        // Dark replaces light but never the reverse, so corners come out the same in whatever
        // order sides are drawn. The bounds check above matters at zoom 1, where the light line
        // can fall outside the image.
        if (ink == CursorImage::kDark || at == CursorImage::kClear) at = ink;
    };
    for (const auto& [dx, dy] : offsets) {
        const int x0 = (dx - from) * zoom, y0 = (dy - from) * zoom, x1 = x0 + zoom - 1, y1 = y0 + zoom - 1;
        // Each side of the pixel's square where the brush ends: dark on it, light inside it.
        const bool left = !in.count({dx - 1, dy}), right = !in.count({dx + 1, dy});
        const bool top = !in.count({dx, dy - 1}), bottom = !in.count({dx, dy + 1});
        for (int i = 0; i < zoom; ++i) {
            if (left) put(x0, y0 + i, CursorImage::kDark), put(x0 + 1, y0 + i, CursorImage::kLight);
            if (right) put(x1, y0 + i, CursorImage::kDark), put(x1 - 1, y0 + i, CursorImage::kLight);
            if (top) put(x0 + i, y0, CursorImage::kDark), put(x0 + i, y0 + 1, CursorImage::kLight);
            if (bottom) put(x0 + i, y1, CursorImage::kDark), put(x0 + i, y1 - 1, CursorImage::kLight);
        }
    }
    // Size 3 at zoom 4 gives 4 + 2 = 6.
    c.hotX = c.hotY = -from * zoom + zoom / 2;
    return c;
}

}  // namespace zelview
