/*
 * Draws on one image's indices and reports the rectangle that changed. The brush and shape tools
 * write through Put, which drops points outside the image and pixels that already hold the index,
 * and grows an Area by the rest; Fill and ReplaceIndex make those checks themselves and write
 * directly. BrushPixels gives the offsets that Dab, StrokeLine and Shade lay around a point, and
 * StrokeLine moves them along LinePoints. Nothing is kept here between calls: the marks of a
 * shading stroke live in the caller's `touched`.
 */
#include "zelview/core/Paint.h"

#include <algorithm>
#include <cstdlib>

namespace zelview {

// Right and bottom lie one past the last pixel, hence the + 1: adding (3, 5) and then (1, 6) gives
// left 1, top 5, right 4, bottom 7.
void Area::Add(std::int64_t x, std::int64_t y) {
    // An empty area is replaced, not widened, or its zeros would pull the rectangle to the image's
    // corner.
    if (Empty()) {
        *this = {x, y, x + 1, y + 1};
        return;
    }
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
}

void Area::Add(const Area& other) {
    // The same holds the other way round: an empty `other` must not stretch this one to its zeros.
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left), top = std::min(top, other.top);
    right = std::max(right, other.right), bottom = std::max(bottom, other.bottom);
}

namespace {

// Writes `index` at (x, y) when it is inside and differs.
void Put(Raster& r, std::int64_t x, std::int64_t y, std::uint8_t index, Area& changed) {
    if (!r.Inside(x, y) || r.At(x, y) == index) return;
    r.At(x, y) = index;
    changed.Add(x, y);
}

// Rounds a / b (b > 0) to the nearest whole number, halves away from zero.
std::int64_t Rounded(std::int64_t a, std::int64_t b) { return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)); }

}  // namespace

std::vector<std::pair<int, int>> BrushPixels(const Brush& brush) {
    const int size = std::clamp(brush.size, kMinBrush, kMaxBrush);
    // Centred: a brush of 4 covers -1 ... 2, one of 3 covers -1 ... 1.
    const int from = -(size - 1) / 2;
    std::vector<std::pair<int, int>> offsets;
    for (int dy = from; dy < from + size; ++dy)
        for (int dx = from; dx < from + size; ++dx) {
            // A round brush of 4 has centres at 0.5 and 1.5 from the middle. Its corners give 2.25
            // + 2.25 = 4.5, more than 2 * 2, and drop out, which leaves 12 of 16 pixels. Sizes 1
            // and 2 stay square.
            if (brush.shape == BrushShape::kRound && size > 2) {
                // Within the circle through the middle of the square's sides, by pixel centres.
                const double cx = dx - from + 0.5 - size / 2.0, cy = dy - from + 0.5 - size / 2.0;
                if (cx * cx + cy * cy > (size / 2.0) * (size / 2.0)) continue;
            }
            offsets.emplace_back(dx, dy);
        }
    return offsets;
}

// From (0, 0) to (4, 2) the points are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2). Halves round away
// from the start, so the same line drawn backwards passes (3, 1) and (1, 0) instead.
std::vector<std::pair<std::int64_t, std::int64_t>> LinePoints(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const std::int64_t dx = x1 - x0, dy = y1 - y0, steps = std::max(std::llabs(dx), std::llabs(dy));
    std::vector<std::pair<std::int64_t, std::int64_t>> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    // A single point leaves here, since the loop below would divide by zero steps.
    if (steps == 0) return {{x0, y0}};
    for (std::int64_t i = 0; i <= steps; ++i) points.emplace_back(x0 + Rounded(i * dx, steps), y0 + Rounded(i * dy, steps));
    return points;
}

Area Dab(Raster& r, std::int64_t x, std::int64_t y, const Brush& brush, std::uint8_t index) {
    Area changed;
    for (const auto& [dx, dy] : BrushPixels(brush)) Put(r, x + dx, y + dy, index, changed);
    return changed;
}

// The brush is laid down at each point of the line. Where the passes overlap, Put finds the index
// already there and does nothing.
Area StrokeLine(Raster& r, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, const Brush& brush, std::uint8_t index) {
    Area changed;
    const auto offsets = BrushPixels(brush);
    for (const auto& [x, y] : LinePoints(x0, y0, x1, y1))
        for (const auto& [dx, dy] : offsets) Put(r, x + dx, y + dy, index, changed);
    return changed;
}

Area Fill(Raster& r, std::int64_t x, std::int64_t y, std::uint8_t index) {
    Area changed;
    if (!r.Inside(x, y)) return changed;
    const std::uint8_t from = r.At(x, y);
    // Needed for the loop to end: with both indices the same, a filled pixel would still match and
    // be seeded again.
    if (from == index) return changed;
    // Spans to look above and below: each pixel is filled once, so the spans waiting are
    // bounded by the pixels changed, and each span is found by one scan of its row.
    struct Seed {
        std::int64_t x, y;
    };
    std::vector<Seed> seeds{{x, y}};
    while (!seeds.empty()) {
        const Seed s = seeds.back();
        seeds.pop_back();
        // A span filled since this seed was pushed may have covered it already.
        if (r.At(s.x, s.y) != from) continue;
        std::int64_t left = s.x, right = s.x;
        while (left > 0 && r.At(left - 1, s.y) == from) --left;
        while (right + 1 < r.width && r.At(right + 1, s.y) == from) ++right;
        for (std::int64_t i = left; i <= right; ++i) r.At(i, s.y) = index;
        // The two ends are enough, as the area is a rectangle and takes in what lies between them.
        changed.Add(left, s.y);
        changed.Add(right, s.y);
        for (const std::int64_t ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= r.height) continue;
            bool inRun = false;
            for (std::int64_t i = left; i <= right; ++i) {
                const bool match = r.At(i, ny) == from;
                // One seed for each run of matching pixels: if the neighbour row matches at 2, 3
                // and 5, seeds go in at 2 and 5, and the scan from 2 finds 3 itself. That scan may
                // also reach beyond left and right.
                if (match && !inRun) seeds.push_back({i, ny});
                inRun = match;
            }
        }
    }
    return changed;
}

Area ReplaceIndex(Raster& r, std::uint8_t from, std::uint8_t to) {
    Area changed;
    // Without this, pixels written with their own value would be reported as changed.
    if (from == to) return changed;
    for (std::int64_t y = 0; y < r.height; ++y)
        for (std::int64_t x = 0; x < r.width; ++x)
            if (r.At(x, y) == from) {
                r.At(x, y) = to;
                changed.Add(x, y);
            }
    return changed;
}

Area Rectangle(Raster& r, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool filled, std::uint8_t index) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    Area changed;
    // Only the part within the image is walked.
    const std::int64_t top = std::max<std::int64_t>(y0, 0), bottom = std::min<std::int64_t>(y1, std::int64_t{r.height} - 1);
    const std::int64_t left = std::max<std::int64_t>(x0, 0), right = std::min<std::int64_t>(x1, std::int64_t{r.width} - 1);
    for (std::int64_t y = top; y <= bottom; ++y) {
        // Compared with the box's own corners, not the clipped ones: a side that lies outside the
        // image is not drawn along the image's border.
        if (filled || y == y0 || y == y1) {
            for (std::int64_t x = left; x <= right; ++x) Put(r, x, y, index, changed);
        } else {
            // The columns are not clipped here; Put ignores the one that falls outside.
            Put(r, x0, y, index, changed);
            Put(r, x1, y, index, changed);
        }
    }
    return changed;
}

namespace {
// Whether pixel (x, y)'s centre is within the ellipse filling the box w x h at (x0, y0).
bool InEllipse(std::int64_t x, std::int64_t y, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h) {
    __extension__ using Wide = __int128;  // sides of 2^16 make terms of 2^68
    // Doubling keeps the centre whole for even sides. In a 4 x 4 box, pixel (0, 0) has offsets -3
    // and -3: 144 + 144 = 288 is over 256, so it is outside. Pixel (1, 0) has -1 and -3: 16 + 144
    // = 160, inside.
    const Wide px = 2 * (x - x0) + 1 - w, py = 2 * (y - y0) + 1 - h;  // twice the offset from the centre
    // (px / w)^2 + (py / h)^2 <= 1, in whole numbers.
    return px * px * h * h + py * py * w * w <= Wide{w} * w * h * h;
}
}  // namespace

Area Ellipse(Raster& r, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool filled, std::uint8_t index) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const std::int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    Area changed;
    const std::int64_t top = std::max<std::int64_t>(y0, 0), bottom = std::min<std::int64_t>(y1, std::int64_t{r.height} - 1);
    const std::int64_t left = std::max<std::int64_t>(x0, 0), right = std::min<std::int64_t>(x1, std::int64_t{r.width} - 1);
    // The walk is clipped, but the test uses the full box, so an ellipse cut off by the image's
    // border gets no outline along the cut.
    for (std::int64_t y = top; y <= bottom; ++y)
        for (std::int64_t x = left; x <= right; ++x) {
            if (!InEllipse(x, y, x0, y0, w, h)) continue;
            // The outline: the pixels within it with a 4-neighbour outside.
            const bool edge = !InEllipse(x - 1, y, x0, y0, w, h) || !InEllipse(x + 1, y, x0, y0, w, h) ||
                              !InEllipse(x, y - 1, x0, y0, w, h) || !InEllipse(x, y + 1, x0, y0, w, h);
            if (filled || edge) Put(r, x, y, index, changed);
        }
    return changed;
}

Area Shade(Raster& r, std::int64_t x, std::int64_t y, const Brush& brush, std::uint8_t lo, std::uint8_t hi, bool up,
           std::vector<bool>& touched) {
    Area changed;
    // Marks of another size are started afresh. Marks that fit are kept, so the caller clears them
    // when a new stroke begins.
    if (touched.size() != r.pixels.size()) touched.assign(r.pixels.size(), false);
    if (hi < lo) std::swap(lo, hi);
    for (const auto& [dx, dy] : BrushPixels(brush)) {
        const std::int64_t px = x + dx, py = y + dy;
        if (!r.Inside(px, py)) continue;
        const std::size_t at = static_cast<std::size_t>(py) * r.width + static_cast<std::size_t>(px);
        const std::uint8_t now = r.pixels[at];
        if (touched[at] || now < lo || now > hi) continue;
        // Marked even when it cannot step further, so overlapping passes of one stroke move a
        // pixel at most once.
        touched[at] = true;
        // With a range of 16 to 31 going up, 20 becomes 21 and 31 stays. Stopping at the ends also
        // keeps 255 from wrapping to 0.
        const std::uint8_t next = up ? (now < hi ? static_cast<std::uint8_t>(now + 1) : now) : (now > lo ? static_cast<std::uint8_t>(now - 1) : now);
        Put(r, px, py, next, changed);
    }
    return changed;
}

}  // namespace zelview
