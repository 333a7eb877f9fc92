#pragma once
// Where the cells lie in the viewer's scrolling grid, free of Qt: each cell is the image at
// the zoom, with its number under it, in as many columns as the view's width takes.
#include <algorithm>
#include <cstdint>
#include <optional>

namespace zelview {

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 16;
// One image large is zoomed further: 64 device pixels an image pixel at most.
inline constexpr int kMaxLargeZoom = kMaxZoom * 4;

struct GridPoint {
    std::uint64_t cell;
    std::uint32_t x, y;  // the pixel of the image under the point
};

// A cell larger than this at its zoom (on either side) is shown scaled down to it, its image
// sampled (nearest): a bank of 65535 x 65535 images shows thumbnails, decoding only them.
inline constexpr std::int64_t kMaxCellSide = 1024;

class CGrid {
public:
    static constexpr int kGap = 8;       // around each cell
    static constexpr int kCaption = 16;  // the number under it

    CGrid(std::uint32_t cellWidth, std::uint32_t cellHeight, int zoom)
        : m_w(std::max<std::uint32_t>(cellWidth, 1)), m_h(std::max<std::uint32_t>(cellHeight, 1)), m_zoom(zoom) {
        const std::int64_t w = std::int64_t{m_w} * zoom, h = std::int64_t{m_h} * zoom, side = std::max(w, h);
        m_shownW = side <= kMaxCellSide ? w : std::max<std::int64_t>(1, w * kMaxCellSide / side);
        m_shownH = side <= kMaxCellSide ? h : std::max<std::int64_t>(1, h * kMaxCellSide / side);
    }

    // The size a cell is shown at: its image at the zoom, or scaled down to kMaxCellSide.
    std::int64_t ShownWidth() const { return m_shownW; }
    std::int64_t ShownHeight() const { return m_shownH; }
    bool Scaled() const { return m_shownW < std::int64_t{m_w} * m_zoom || m_shownH < std::int64_t{m_h} * m_zoom; }

    std::int64_t BoxWidth() const { return m_shownW + kGap; }
    std::int64_t BoxHeight() const { return m_shownH + kCaption + kGap; }
    std::uint64_t Columns(std::int64_t viewWidth) const {
        return static_cast<std::uint64_t>(std::max<std::int64_t>(1, viewWidth / BoxWidth()));
    }
    std::int64_t ContentHeight(std::uint64_t count, std::int64_t viewWidth) const {
        const std::uint64_t cols = Columns(viewWidth);
        return static_cast<std::int64_t>((count + cols - 1) / cols) * BoxHeight();
    }
    // The cells that lie in the rows from `top` to top + height: [first, end).
    std::pair<std::uint64_t, std::uint64_t> Visible(std::uint64_t count, std::int64_t viewWidth, std::int64_t top,
                                                    std::int64_t height) const {
        const std::uint64_t cols = Columns(viewWidth);
        const auto firstRow = static_cast<std::uint64_t>(std::max<std::int64_t>(0, top) / BoxHeight());
        const auto endRow = static_cast<std::uint64_t>((std::max<std::int64_t>(0, top + height) + BoxHeight() - 1) / BoxHeight());
        return {std::min(count, firstRow * cols), std::min(count, endRow * cols)};
    }
    // The top left of cell k's image, in content coordinates.
    std::pair<std::int64_t, std::int64_t> Origin(std::uint64_t k, std::int64_t viewWidth) const {
        const std::uint64_t cols = Columns(viewWidth);
        return {static_cast<std::int64_t>(k % cols) * BoxWidth() + kGap / 2,
                static_cast<std::int64_t>(k / cols) * BoxHeight() + kGap / 2};
    }
    std::optional<GridPoint> At(std::int64_t x, std::int64_t y, std::uint64_t count, std::int64_t viewWidth) const {
        if (x < 0 || y < 0) return std::nullopt;
        const std::uint64_t cols = Columns(viewWidth);
        const auto col = static_cast<std::uint64_t>(x / BoxWidth());
        const auto row = static_cast<std::uint64_t>(y / BoxHeight());
        if (col >= cols) return std::nullopt;
        const std::uint64_t k = row * cols + col;
        const std::int64_t ix = x % BoxWidth() - kGap / 2, iy = y % BoxHeight() - kGap / 2;
        if (k >= count || ix < 0 || iy < 0 || ix >= m_shownW || iy >= m_shownH) return std::nullopt;
        // The image's pixel the shown one samples (at a zoom: ix / zoom).
        return GridPoint{k, static_cast<std::uint32_t>(ix * m_w / m_shownW), static_cast<std::uint32_t>(iy * m_h / m_shownH)};
    }

private:
    std::uint32_t m_w, m_h;
    int m_zoom;
    std::int64_t m_shownW, m_shownH;
};

// The most a bank opens at, and the least zoom the pixel grid is drawn at.
inline constexpr int kMaxFitZoom = 8;
inline constexpr int kPixelGridZoom = 4;

// The zoom a bank opens at the first time, and Zoom to Fit: the largest whole zoom up to
// kMaxFitZoom at which all its images fit side by side in the view's width; where even 1 x
// does not, the largest at which one image fits (the rows then fill the width), else 1.
inline int FitZoom(std::uint32_t cellWidth, std::uint32_t cellHeight, std::uint64_t count, std::int64_t viewWidth) {
    const std::uint64_t n = std::max<std::uint64_t>(count, 1);
    for (int z = kMaxFitZoom; z > kMinZoom; --z) {
        const CGrid grid(cellWidth, cellHeight, z);
        if (static_cast<std::uint64_t>(grid.BoxWidth()) * n <= static_cast<std::uint64_t>(std::max<std::int64_t>(viewWidth, 0)))
            return z;
    }
    if (static_cast<std::uint64_t>(CGrid(cellWidth, cellHeight, 1).BoxWidth()) * n <= static_cast<std::uint64_t>(std::max<std::int64_t>(viewWidth, 0)))
        return 1;
    for (int z = kMaxFitZoom; z > kMinZoom; --z)
        if (CGrid(cellWidth, cellHeight, z).BoxWidth() <= viewWidth) return z;
    return kMinZoom;
}

}  // namespace zelview
