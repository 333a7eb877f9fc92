#pragma once
// The pointer over the image shown large, as the tool chosen draws: the brush's outline at
// the zoom, so that the user sees which pixels a press will paint. A window makes its own
// cursor from it; where there is none (a tool without a brush, a brush too small or too large
// to outline) it shows the tool's standard cursor (ToolInfo::cursor).
#include <cstdint>
#include <optional>
#include <vector>

#include "zelview/core/Paint.h"

namespace zelview {

// An outline drawn in two inks: dark on the brush's edge, light just inside it, so that it
// shows on any colour.
struct CursorImage {
    enum Ink : std::uint8_t { kClear = 0, kDark = 1, kLight = 2 };
    int width = 0, height = 0;
    std::vector<std::uint8_t> ink;  // row by row
    int hotX = 0, hotY = 0;         // the middle of the brush's centre pixel
    bool operator==(const CursorImage&) const = default;
};
// The sides a brush cursor may have, in device pixels: smaller, the outline would hide what it
// points at; larger, systems refuse or shrink the cursor.
inline constexpr int kMinCursorSide = 5, kMaxCursorSide = 128;
std::optional<CursorImage> BrushCursor(const Brush& brush, int zoom);

}  // namespace zelview
