/*
 * Computes key moves through a grid, a whole-number fit zoom and a faint RGBA layer, all as pure
 * functions that share no state. Out-of-range input is clamped rather than refused, except that
 * OnionLayer gives nothing for frames of unequal size.
 */
#include "zelview/core/ViewRules.h"

#include <algorithm>

#include "zelview/core/Grid.h"

namespace zelview {

std::uint64_t MovedBy(GridKey key, std::uint64_t current, std::uint64_t count, std::uint64_t columns, std::uint64_t rows) {
    if (count == 0) return 0;
    const std::uint64_t last = count - 1;
    const std::uint64_t now = std::min(current, last);
    const std::uint64_t cols = std::max<std::uint64_t>(columns, 1);
    const std::uint64_t page = cols * std::max<std::uint64_t>(rows, 1);
    switch (key) {
        case GridKey::kLeft: return now > 0 ? now - 1 : 0;
        case GridKey::kRight: return std::min(last, now + 1);
        case GridKey::kUp: return now >= cols ? now - cols : now;
        // Comparing distances before moving keeps the unsigned sums from wrapping. With 10 images
        // in 4 columns, Down from 6 stays, as 9 - 6 = 3 is less than a row.
        case GridKey::kDown: return last - now >= cols ? now + cols : now;
        case GridKey::kHome: return 0;
        case GridKey::kEnd: return last;
        case GridKey::kPageUp: return now >= page ? now - page : now % cols;
        case GridKey::kPageDown: {
            if (last - now >= page) return now + page;
            // To the last row, in the same column where it has one.
            const std::uint64_t lastRow = last / cols * cols;
            // From 3 of those 10, the last row starts at 8 and 8 + 3 = 11 passes the end, so 9 is
            // taken.
            return std::min(last, lastRow + now % cols);
        }
    }
    return now;
}

int FrameZoom(std::uint32_t width, std::uint32_t height, int viewWidth, int viewHeight) {
    constexpr int kMargin = 16;
    // The cap keeps the cast to int positive, and the floor of 1 keeps a zero side from dividing
    // by zero.
    const int w = std::max(1, static_cast<int>(std::min<std::uint32_t>(width, 1u << 20)));
    const int h = std::max(1, static_cast<int>(std::min<std::uint32_t>(height, 1u << 20)));
    return std::clamp(std::min((viewWidth - kMargin) / w, (viewHeight - kMargin) / h), 1, kMaxZoom * 4);
}

std::vector<std::uint8_t> OnionLayer(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& before,
                                     const picture::Palette& shown) {
    if (frame.size() != before.size()) return {};
    // All zero, so a pixel skipped below stays fully clear.
    std::vector<std::uint8_t> layer(4 * frame.size(), 0);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const std::uint8_t e = before[i];
        if (frame[i] != 0 || e == 0) continue;
        layer[4 * i + 0] = shown[3 * std::size_t{e}];
        layer[4 * i + 1] = shown[3 * std::size_t{e} + 1];
        layer[4 * i + 2] = shown[3 * std::size_t{e} + 2];
        layer[4 * i + 3] = kOnionAlpha;
    }
    return layer;
}

}  // namespace zelview
