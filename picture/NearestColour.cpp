#include "picture/NearestColour.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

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

// Each channel's part of the three cone responses, for its 256 values: a colour's response is
// the sum of its channels' parts, the same products added in the same order as
// OklabFromLinear's, and so the same value.
struct ConeParts {
    alignas(16) float part[3][256][4];  // [channel][value][response], the fourth 0
};
const ConeParts& ConeTable() {
    static const ConeParts table = [] {
        ConeParts t{};
        for (int channel = 0; channel < 3; ++channel)
            for (int v = 0; v < 256; ++v)
                for (int row = 0; row < 3; ++row)
                    t.part[channel][v][row] = kToCone[row][channel] * LinearFromSrgb(static_cast<std::uint8_t>(v));
        return t;
    }();
    return table;
}

#if defined(__SSE2__)
// CubeRoot in each lane: the same steps in the same order, and so the same values.
__m128 CubeRoots(__m128 given) {
    // The lanes to be 0 (not at least 1e-30, a NaN among them) work on 1, not on a number
    // whose steps would pass through subnormal numbers, which the processor takes slowly.
    const __m128 kept = _mm_cmpge_ps(given, _mm_set1_ps(1e-30f));
    const __m128 x = _mm_or_ps(_mm_and_ps(kept, given), _mm_andnot_ps(kept, _mm_set1_ps(1.0f)));
    const __m128i bits = _mm_castps_si128(x);
    const __m128i e = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127));
    // floor(e / 3) as (e + 300) / 3 - 100, the division of a number below 2^16 by 3 as
    // (v 43691) >> 17 in 16-bit lanes.
    const __m128i v = _mm_add_epi32(e, _mm_set1_epi32(300));
    const __m128i third = _mm_srli_epi32(_mm_mulhi_epu16(v, _mm_set1_epi32(43691)), 1);
    const __m128i q = _mm_sub_epi32(third, _mm_set1_epi32(100));
    const __m128i r = _mm_sub_epi32(e, _mm_add_epi32(q, _mm_add_epi32(q, q)));
    const __m128 m = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000)));
    const __m128 one = _mm_castsi128_ps(_mm_cmpeq_epi32(r, _mm_set1_epi32(1)));
    const __m128 two = _mm_castsi128_ps(_mm_cmpeq_epi32(r, _mm_set1_epi32(2)));
    const __m128 rootOfTwo = _mm_or_ps(_mm_andnot_ps(_mm_or_ps(one, two), _mm_set1_ps(1.0f)),
                                       _mm_or_ps(_mm_and_ps(one, _mm_set1_ps(1.25992105f)), _mm_and_ps(two, _mm_set1_ps(1.58740105f))));
    const __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(q, _mm_set1_epi32(127)), 23));
    const __m128 guess = _mm_add_ps(_mm_set1_ps(0.625687227f),
                                    _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(0.433560592f), _mm_mul_ps(_mm_set1_ps(0.0583617208f), m)), m));
    const __m128 y = _mm_mul_ps(_mm_mul_ps(guess, rootOfTwo), scale);
    const __m128 y3 = _mm_mul_ps(_mm_mul_ps(y, y), y);
    const __m128 twice = _mm_set1_ps(2.0f);
    const __m128 root = _mm_div_ps(_mm_mul_ps(y, _mm_add_ps(y3, _mm_mul_ps(twice, x))), _mm_add_ps(_mm_mul_ps(twice, y3), x));
    return _mm_and_ps(root, kept);
}
#endif

// OKLab of an sRGB colour 0xRRGGBB, as OklabFromLinear gives it.
void LabOf(const ConeParts& cone, std::uint32_t rgb, float lab[3]) {
    const float* r = cone.part[0][rgb >> 16 & 0xFF];
    const float* g = cone.part[1][rgb >> 8 & 0xFF];
    const float* b = cone.part[2][rgb & 0xFF];
#if defined(__SSE2__)
    alignas(16) float root[4];
    _mm_store_ps(root, CubeRoots(_mm_add_ps(_mm_add_ps(_mm_load_ps(r), _mm_load_ps(g)), _mm_load_ps(b))));
#else
    float root[3];
    for (int row = 0; row < 3; ++row) root[row] = CubeRoot(r[row] + g[row] + b[row]);
#endif
    for (int row = 0; row < 3; ++row) lab[row] = kToLab[row][0] * root[0] + kToLab[row][1] * root[1] + kToLab[row][2] * root[2];
}

}  // namespace

CNearestColour::CNearestColour(std::span<const float> lab, std::vector<std::uint8_t> allowed)
    : m_lab(lab.begin(), lab.end()), m_points(lab.size() / 3), m_along(lab.size() / 3), m_store(std::make_shared<Store>()) {
    // Each entry's place along the slabs' normals, the same for every cell.
    const Slabs& slabs = LabSlabs();
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const float* p = &m_lab[3 * i];
        std::copy_n(p, 3, m_points[i].v);
        for (int j = 0; j < 3; ++j) m_along[i].v[j] = slabs.normal[j][0] * p[0] + slabs.normal[j][1] * p[1] + slabs.normal[j][2] * p[2];
    }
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
    std::size_t k = 0;
    float least = INFINITY;
    std::size_t at = 0;  // the place in the list of the first of the least distance
#if defined(__SSE2__)
    // Four entries at a time, each lane the same operations in the same order as Squared, so
    // the same distances: each lane keeps its first least, and the lanes' least (the earliest
    // of equals) is the list's first least.
    const __m128 q0 = _mm_set1_ps(lab[0]), q1 = _mm_set1_ps(lab[1]), q2 = _mm_set1_ps(lab[2]);
    __m128 best = _mm_set1_ps(INFINITY);
    __m128i bestAt = _mm_setzero_si128();
    __m128i place = _mm_set_epi32(3, 2, 1, 0);
    const __m128i four = _mm_set1_epi32(4);
    for (; k + 4 <= list.size(); k += 4) {
        __m128 l = _mm_load_ps(m_points[list[k]].v), a = _mm_load_ps(m_points[list[k + 1]].v),
               b = _mm_load_ps(m_points[list[k + 2]].v), pad = _mm_load_ps(m_points[list[k + 3]].v);
        _MM_TRANSPOSE4_PS(l, a, b, pad);
        const __m128 d0 = _mm_sub_ps(q0, l), d1 = _mm_sub_ps(q1, a), d2 = _mm_sub_ps(q2, b);
        const __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(d0, d0), _mm_mul_ps(d1, d1)), _mm_mul_ps(d2, d2));
        const __m128i nearer = _mm_castps_si128(_mm_cmplt_ps(d, best));
        best = _mm_min_ps(d, best);
        bestAt = _mm_or_si128(_mm_and_si128(nearer, place), _mm_andnot_si128(nearer, bestAt));
        place = _mm_add_epi32(place, four);
    }
    alignas(16) float lanes[4];
    alignas(16) std::int32_t lanesAt[4];
    _mm_store_ps(lanes, best);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanesAt), bestAt);
    for (int lane = 0; lane < 4; ++lane) {
        const auto place_ = static_cast<std::size_t>(lanesAt[lane]);
        if (lanes[lane] < least || (lanes[lane] == least && place_ < at)) least = lanes[lane], at = place_;
    }
#endif
    for (; k < list.size(); ++k) {
        const float d = Squared(lab, m_points[list[k]].v);
        if (d < least) least = d, at = k;
    }
    return {list.empty() ? std::uint8_t{0} : list[at], std::sqrt(least)};
}

// The reference: each allowed entry in turn, one at a time.
CNearestColour::Found CNearestColour::Plain(const float lab[3]) const {
    Found best{m_allowed.empty() ? std::uint8_t{0} : m_allowed[0], INFINITY};
    for (const std::uint8_t i : m_allowed) {
        const float d = Squared(lab, &m_lab[3 * std::size_t{i}]);
        if (d < best.distance) best = {i, d};
    }
    best.distance = std::sqrt(best.distance);
    return best;
}

namespace {
// A kept list: its length in two bytes, then its entries.
std::span<const std::uint8_t> Entries(const std::uint8_t* list) {
    return {list + 2, static_cast<std::size_t>(list[0] | list[1] << 8)};
}
// The size of a block of lists: many lists, the longest among them.
constexpr std::size_t kBlock = std::size_t{1} << 16;
}  // namespace

std::size_t CNearestColour::Cells::CellOf(std::uint32_t rgb) const {
    const unsigned side = 8 - bits;
    return (std::size_t{(rgb >> 16 & 0xFF) >> bits} << (2 * side)) | (std::size_t{(rgb >> 8 & 0xFF) >> bits} << side) |
           ((rgb & 0xFF) >> bits);
}

CNearestColour::List CNearestColour::Keep(Cells& cells, std::size_t cell, std::span<const std::uint8_t> list) {
    std::lock_guard lock(m_store->keeping);
    // Another thread may have made the same list meanwhile: the first kept stands.
    if (const List kept = cells.at[cell].load(std::memory_order_relaxed)) return kept;
    Store& store = *m_store;
    if (store.blocks.empty() || store.used + list.size() + 2 > kBlock) {
        store.blocks.push_back(std::make_unique<std::uint8_t[]>(kBlock));
        store.used = 0;
    }
    std::uint8_t* at = store.blocks.back().get() + store.used;
    at[0] = static_cast<std::uint8_t>(list.size());
    at[1] = static_cast<std::uint8_t>(list.size() >> 8);
    std::copy(list.begin(), list.end(), at + 2);
    store.used += list.size() + 2;
    cells.at[cell].store(at, std::memory_order_release);
    return at;
}

CNearestColour::List CNearestColour::ListOf(Cells& cells, std::uint32_t rgb, std::span<const std::uint8_t> from) {
    const std::size_t cell = cells.CellOf(rgb);
    if (const List kept = cells.at[cell].load(std::memory_order_acquire)) return kept;
    const std::uint32_t r = (rgb >> 16 & 0xFF) >> cells.bits, g = (rgb >> 8 & 0xFF) >> cells.bits, b = (rgb & 0xFF) >> cells.bits;
    const std::uint8_t span = static_cast<std::uint8_t>((1u << cells.bits) - 1);
    const std::uint8_t lo[3] = {static_cast<std::uint8_t>(r << cells.bits), static_cast<std::uint8_t>(g << cells.bits),
                                static_cast<std::uint8_t>(b << cells.bits)};
    const std::uint8_t hi[3] = {static_cast<std::uint8_t>(lo[0] + span), static_cast<std::uint8_t>(lo[1] + span),
                                static_cast<std::uint8_t>(lo[2] + span)};
    float boxLo[3], boxHi[3], corners[8][3], cone[2][3];
    LabBox(lo, hi, boxLo, boxHi, corners, cone);
    // The distance of each entry from the box, squared: a bound from below for every colour of
    // the cell; and its distance beyond the slabs of the cone responses' box (beyond one, an
    // entry is as far at least from every colour of the cell), squared.
    const Slabs& slabs = LabSlabs();
    float slabLo[3], slabHi[3];
    for (int j = 0; j < 3; ++j) slabLo[j] = cone[0][j] * slabs.scale[j], slabHi[j] = cone[1][j] * slabs.scale[j];
    float nearest[256], beyondSq[256];
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), margin = _mm_set1_ps(kMargin);
    const __m128 boxLo4 = _mm_setr_ps(boxLo[0], boxLo[1], boxLo[2], 0), boxHi4 = _mm_setr_ps(boxHi[0], boxHi[1], boxHi[2], 0);
    const __m128 slabLo4 = _mm_setr_ps(slabLo[0], slabLo[1], slabLo[2], 0), slabHi4 = _mm_setr_ps(slabHi[0], slabHi[1], slabHi[2], 0);
    for (std::size_t k = 0; k < from.size(); ++k) {
        const __m128 p = _mm_load_ps(m_points[from[k]].v), along = _mm_load_ps(m_along[from[k]].v);
        const __m128 out = _mm_max_ps(_mm_max_ps(_mm_sub_ps(boxLo4, p), _mm_sub_ps(p, boxHi4)), zero);
        __m128 sq = _mm_mul_ps(out, out);
        sq = _mm_add_ps(sq, _mm_movehl_ps(sq, sq));
        sq = _mm_add_ss(sq, _mm_shuffle_ps(sq, sq, 1));
        const __m128 beyond = _mm_max_ps(_mm_sub_ps(_mm_max_ps(_mm_sub_ps(along, slabHi4), _mm_sub_ps(slabLo4, along)), margin), zero);
        __m128 bsq = _mm_mul_ps(beyond, beyond);
        bsq = _mm_max_ps(bsq, _mm_movehl_ps(bsq, bsq));
        bsq = _mm_max_ss(bsq, _mm_shuffle_ps(bsq, bsq, 1));
        nearest[k] = _mm_cvtss_f32(sq);
        beyondSq[k] = _mm_cvtss_f32(bsq);
    }
#else
    for (std::size_t k = 0; k < from.size(); ++k) {
        const float* p = m_points[from[k]].v;
        const float* along = m_along[from[k]].v;
        float nearSq = 0, farthest = 0;
        for (int c = 0; c < 3; ++c) {
            const float out = std::max(std::max(boxLo[c] - p[c], p[c] - boxHi[c]), 0.0f);
            nearSq += out * out;
            const float beyond = std::max(std::max(along[c] - slabHi[c], slabLo[c] - along[c]) - kMargin, 0.0f);
            farthest = std::max(farthest, beyond * beyond);
        }
        nearest[k] = nearSq;
        beyondSq[k] = farthest;
    }
#endif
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
    float cornerSq[kBounders][8];  // each bounder's distance from each corner, squared
    for (std::size_t i = 0; i < count; ++i) {
        const float* p = &m_lab[3 * std::size_t{from[picked[i]]}];
        float farSq = 0;
        for (int c = 0; c < 8; ++c) farSq = std::max(farSq, cornerSq[i][c] = Squared(corners[c], p));
        bound = std::min(bound, farSq);
    }
    bound = bound * (1 + kMargin) + kMargin * kMargin;
    // An entry that a bounder is nearer than, by more than the margin, at every corner is
    // nearer than at every colour of the cell (the difference of two squared distances is
    // linear in the colour), and so never the nearest.
    const auto beaten = [&](const float* p) {
        float sq[8];
        for (int c = 0; c < 8; ++c) sq[c] = Squared(corners[c], p);
        for (std::size_t i = 0; i < count; ++i) {
            bool all = true;
            for (int c = 0; c < 8 && all; ++c) all = sq[c] - cornerSq[i][c] > kMargin;
            if (all) return true;
        }
        return false;
    };
    // The list in the order of `from` (ascending).
    std::uint8_t list[256];
    std::size_t length = 0;
    for (std::size_t k = 0; k < from.size(); ++k)
        if (std::max(nearest[k], beyondSq[k]) <= bound && !beaten(&m_lab[3 * std::size_t{from[k]}])) list[length++] = from[k];
    return Keep(cells, cell, std::span(list, length));
}

CNearestColour::Found CNearestColour::Of(std::uint32_t rgb) {
    auto& levels = m_store->levels;
    Cells& fineCells = levels.back();
    List fine = fineCells.at[fineCells.CellOf(rgb)].load(std::memory_order_acquire);
    if (!fine) {
        // Each larger cell's list, made from the one larger still.
        std::span<const std::uint8_t> from = m_allowed;
        for (std::size_t level = 0; level + 1 < levels.size(); ++level) from = Entries(ListOf(levels[level], rgb, from));
        fine = ListOf(fineCells, rgb, from);
    }
    float lab[3];
    static const ConeParts& cone = ConeTable();
    LabOf(cone, rgb, lab);
    return Among(Entries(fine), lab);
}

}  // namespace picture
