#include "picture/NearestColour.h"

#include <algorithm>
#include <cmath>

#include "picture/Oklab.h"

namespace picture {

namespace {

float Squared(const float* a, const float* b) {
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// What a box is widened by, for the rounding of the single-precision steps (far above it).
constexpr float kMargin = 1e-4f;

// The box in OKLab of the sRGB colours lo ... hi (per channel), and the eight corners of the
// parallelepiped the box of their cube-rooted cone responses goes to (which holds their
// colours, so that the farthest any of them lies from a point is at most the farthest corner:
// a distance is convex).
void LabBox(const std::uint8_t lo[3], const std::uint8_t hi[3], float boxLo[3], float boxHi[3], float corners[8][3],
            float cone[2][3]) {
    for (int k = 0; k < 2; ++k) {
        const std::uint8_t* c = k == 0 ? lo : hi;
        const float linear[3] = {LinearFromSrgb(c[0]), LinearFromSrgb(c[1]), LinearFromSrgb(c[2])};
        for (int row = 0; row < 3; ++row)
            cone[k][row] = CubeRoot(kToCone[row][0] * linear[0] + kToCone[row][1] * linear[1] + kToCone[row][2] * linear[2]);
    }
    for (int row = 0; row < 3; ++row) {
        float a = 0, b = 0;
        for (int col = 0; col < 3; ++col) {
            const float w = kToLab[row][col];
            a += w * (w >= 0 ? cone[0][col] : cone[1][col]);
            b += w * (w >= 0 ? cone[1][col] : cone[0][col]);
        }
        boxLo[row] = a - kMargin;
        boxHi[row] = b + kMargin;
    }
    for (int k = 0; k < 8; ++k)
        for (int row = 0; row < 3; ++row) {
            float v = 0;
            for (int col = 0; col < 3; ++col) v += kToLab[row][col] * cone[(k >> col) & 1][col];
            corners[k][row] = v;
        }
}

// The inverse of kToLab, a row at a time scaled to length 1, and each row's scale: L, a, b
// back to cube-rooted cone responses, whose box holds a cell's colours, so that the distance
// of a point beyond a face pair of the box (a slab) bounds its distance to the cell from below.
struct Slabs {
    float normal[3][3];
    float scale[3];  // 1 / the row's length
};
const Slabs& LabSlabs() {
    static const Slabs slabs = [] {
        const double m[3][3] = {{kToLab[0][0], kToLab[0][1], kToLab[0][2]},
                                {kToLab[1][0], kToLab[1][1], kToLab[1][2]},
                                {kToLab[2][0], kToLab[2][1], kToLab[2][2]}};
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        double inv[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
        Slabs out{};
        for (int r = 0; r < 3; ++r) {
            const double length = std::sqrt(inv[r][0] * inv[r][0] + inv[r][1] * inv[r][1] + inv[r][2] * inv[r][2]);
            for (int c = 0; c < 3; ++c) out.normal[r][c] = static_cast<float>(inv[r][c] / length);
            out.scale[r] = static_cast<float>(1.0 / length);
        }
        return out;
    }();
    return slabs;
}

}  // namespace

CNearestColour::CNearestColour(std::span<const float> lab, std::vector<std::uint8_t> allowed) : m_lab(lab) {
    // Of entries of one colour only the first can be nearest (the first of the least distance
    // wins): the others are never candidates.
    for (const std::uint8_t i : allowed) {
        const float* p = &m_lab[3 * std::size_t{i}];
        const bool seen = std::any_of(m_allowed.begin(), m_allowed.end(), [&](std::uint8_t j) {
            const float* q = &m_lab[3 * std::size_t{j}];
            return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
        });
        if (!seen) m_allowed.push_back(i);
    }
}

CNearestColour::Found CNearestColour::Among(std::span<const std::uint8_t> list, const float lab[3]) const {
    Found best{list.empty() ? std::uint8_t{0} : list[0], INFINITY};
    for (const std::uint8_t i : list) {
        const float d = Squared(lab, &m_lab[3 * std::size_t{i}]);
        if (d < best.distance) best = {i, d};
    }
    best.distance = std::sqrt(best.distance);
    return best;
}

CNearestColour::Found CNearestColour::Plain(const float lab[3]) const { return Among(m_allowed, lab); }

std::span<const std::uint8_t> CNearestColour::List(std::uint32_t at) const {
    return std::span(m_lists).subspan(at + 1, m_lists[at]);
}

std::uint32_t CNearestColour::ListOf(Cells& cells, std::uint32_t rgb, std::span<const std::uint8_t> from) {
    const unsigned side = 8 - cells.bits;
    if (cells.at.empty()) cells.at.assign(std::size_t{1} << (3 * side), 0);
    const std::uint32_t r = (rgb >> 16 & 0xFF) >> cells.bits, g = (rgb >> 8 & 0xFF) >> cells.bits, b = (rgb & 0xFF) >> cells.bits;
    const std::size_t cell = (std::size_t{r} << (2 * side)) | (std::size_t{g} << side) | b;
    if (cells.at[cell] != 0) return cells.at[cell] - 1;
    const std::uint8_t span = static_cast<std::uint8_t>((1u << cells.bits) - 1);
    const std::uint8_t lo[3] = {static_cast<std::uint8_t>(r << cells.bits), static_cast<std::uint8_t>(g << cells.bits),
                                static_cast<std::uint8_t>(b << cells.bits)};
    const std::uint8_t hi[3] = {static_cast<std::uint8_t>(lo[0] + span), static_cast<std::uint8_t>(lo[1] + span),
                                static_cast<std::uint8_t>(lo[2] + span)};
    float boxLo[3], boxHi[3], corners[8][3], cone[2][3];
    LabBox(lo, hi, boxLo, boxHi, corners, cone);
    const Slabs& slabs = LabSlabs();
    // The least farthest distance of an entry from the box bounds the nearest distance of
    // every colour in it; an entry nearer the box than that may be nearest.
    // The distance of each entry from the box, squared: a bound from below for every colour of
    // the cell.
    float nearest[256];
    for (std::size_t k = 0; k < from.size(); ++k) {
        const float* p = &m_lab[3 * std::size_t{from[k]}];
        float nearSq = 0;
        for (int c = 0; c < 3; ++c) {
            const float out = std::max({boxLo[c] - p[c], p[c] - boxHi[c], 0.0f});
            nearSq += out * out;
        }
        nearest[k] = nearSq;
    }
    // The farthest a colour of the cell lies from an entry bounds its nearest distance from
    // above; any entry's bound will do, and the nearest few to the box give the least.
    constexpr std::size_t kBounders = 4;
    std::size_t picked[kBounders];
    std::size_t count = 0;
    for (std::size_t k = 0; k < from.size(); ++k) {
        std::size_t at = std::min(count, kBounders);
        while (at > 0 && nearest[k] < nearest[picked[at - 1]]) {
            if (at < kBounders) picked[at] = picked[at - 1];
            --at;
        }
        if (at < kBounders) picked[at] = k;
        count = std::min(count + 1, kBounders);
    }
    float bound = INFINITY;
    for (std::size_t i = 0; i < count; ++i) {
        const float* p = &m_lab[3 * std::size_t{from[picked[i]]}];
        float farSq = 0;
        for (const auto& corner : corners) farSq = std::max(farSq, Squared(corner, p));
        bound = std::min(bound, farSq);
    }
    bound = bound * (1 + kMargin) + kMargin * kMargin;
    // Those the box allows, held against the slabs of the cone responses' box too: beyond one,
    // an entry is as far at least from every colour of the cell.
    for (std::size_t k = 0; k < from.size(); ++k) {
        if (nearest[k] > bound) continue;
        const float* p = &m_lab[3 * std::size_t{from[k]}];
        for (int j = 0; j < 3; ++j) {
            const float along = slabs.normal[j][0] * p[0] + slabs.normal[j][1] * p[1] + slabs.normal[j][2] * p[2];
            const float beyond = std::max({along - cone[1][j] * slabs.scale[j], cone[0][j] * slabs.scale[j] - along, 0.0f}) - kMargin;
            if (beyond > 0) nearest[k] = std::max(nearest[k], beyond * beyond);
        }
    }
    // The list in the order of `from` (ascending): its length, then its entries.
    const auto at = static_cast<std::uint32_t>(m_lists.size());
    m_lists.push_back(0);
    for (std::size_t k = 0; k < from.size(); ++k)
        if (nearest[k] <= bound) m_lists.push_back(from[k]);
    m_lists[at] = static_cast<std::uint8_t>(m_lists.size() - at - 1);
    cells.at[cell] = at + 1;
    return at;
}

CNearestColour::Found CNearestColour::Of(std::uint32_t rgb) {
    Cells& fineCells = m_levels.back();
    const unsigned side = 8 - fineCells.bits;
    const std::size_t cell = (std::size_t{(rgb >> 16 & 0xFF) >> fineCells.bits} << (2 * side)) |
                             (std::size_t{(rgb >> 8 & 0xFF) >> fineCells.bits} << side) | ((rgb & 0xFF) >> fineCells.bits);
    std::uint32_t fine;
    if (!fineCells.at.empty() && fineCells.at[cell] != 0) {
        fine = fineCells.at[cell] - 1;
    } else {
        // The larger cell's list (a copy: the new list goes onto the same vector).
        const auto coarse = List(ListOf(m_levels.front(), rgb, m_allowed));
        std::uint8_t from[256];
        std::copy(coarse.begin(), coarse.end(), from);
        fine = ListOf(fineCells, rgb, std::span(from, coarse.size()));
    }
    const float linear[3] = {LinearFromSrgb(static_cast<std::uint8_t>(rgb >> 16)), LinearFromSrgb(static_cast<std::uint8_t>(rgb >> 8)),
                             LinearFromSrgb(static_cast<std::uint8_t>(rgb))};
    float lab[3];
    OklabFromLinear(linear, lab);
    return Among(List(fine), lab);
}

}  // namespace picture
