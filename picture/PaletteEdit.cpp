/*
 * Works out edits of a palette: new orders, gradients, hex text and equal colours. MoveOrder,
 * SwapOrder and SortOrder change no palette; each returns an EntryOrder, which Reordered applies
 * to colours and alpha, and whose IndexMap takes a picture's indices along. KeepPictureRefusal
 * tells beforehand whether an order allows that second step. Ramp instead writes straight into the
 * palette it is given. OklabOf serves both Ramp and SortOrder.
 */
#include "picture/PaletteEdit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "picture/Oklab.h"

namespace picture {

EntryOrder EntryOrder::Identity() {
    EntryOrder order;
    for (std::size_t i = 0; i < kPaletteEntries; ++i) order.from[i] = static_cast<std::uint8_t>(i);
    return order;
}

bool EntryOrder::IsIdentity() const { return *this == Identity(); }

// The inverse of from: if entry 2 of the new palette was entry 5, from[2] is 5 and map[5] is 2. It
// is a true inverse only while from is a permutation; an old index missing from it would be left
// at 0.
std::array<std::uint8_t, kPaletteEntries> EntryOrder::IndexMap() const {
    std::array<std::uint8_t, kPaletteEntries> map{};
    for (std::size_t i = 0; i < kPaletteEntries; ++i) map[from[i]] = static_cast<std::uint8_t>(i);
    return map;
}

PaletteColours Reordered(const PaletteColours& palette, const EntryOrder& order) {
    PaletteColours after = palette;
    for (std::size_t i = 0; i < kPaletteEntries; ++i) {
        const std::size_t j = order.from[i];
        // Reads the old palette and writes the copy, so no entry is read after it was overwritten.
        // All 256 entries take part, also those past count.
        for (std::size_t c = 0; c < 3; ++c) after.colours[3 * i + c] = palette.colours[3 * j + c];
        after.alpha[i] = palette.alpha[j];
    }
    return after;
}

EntryOrder MoveOrder(std::size_t lo, std::size_t hi, std::size_t before) {
    EntryOrder order = EntryOrder::Identity();
    // Since before counts in the palette as it was, lo and hi + 1 both name the place where the
    // block already stands. These, like a range that doesn't fit, give the identity.
    if (lo > hi || hi >= kPaletteEntries || before > kPaletteEntries || (before >= lo && before <= hi + 1)) return order;
    std::vector<std::uint8_t> rest, block;
    for (std::size_t i = 0; i < kPaletteEntries; ++i) (i >= lo && i <= hi ? block : rest).push_back(static_cast<std::uint8_t>(i));
    // Where `before` stands among the entries left.
    const std::size_t at = before < lo ? before : before - block.size();
    // With lo = hi = 1 and before = 4, rest is 0, 2, 3, 4 and on, at is 4 - 1 = 3, and the result
    // begins 0, 2, 3, 1, 4.
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
    std::copy(rest.begin(), rest.end(), order.from.begin());
    return order;
}

EntryOrder SwapOrder(std::size_t a, std::size_t b) {
    EntryOrder order = EntryOrder::Identity();
    if (a < kPaletteEntries && b < kPaletteEntries) std::swap(order.from[a], order.from[b]);
    return order;
}

std::string KeepPictureRefusal(const EntryOrder& order) {
    // One look is enough: in a permutation with from[0] at 0, no other place can take entry 0.
    if (order.from[0] == 0) return {};
    return "Index 0 is the background, which a bank doesn't store: it moves only with the indices kept.";
}

std::optional<std::array<std::uint8_t, 3>> ParseHexColour(const std::string& text) {
    std::string digits = text;
    // At most one # is taken off, so "##123456" is left with seven characters and refused below.
    if (!digits.empty() && digits.front() == '#') digits.erase(0, 1);
    if (digits.size() != 6) return std::nullopt;
    std::array<std::uint8_t, 3> rgb{};
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = digits[i];
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) return std::nullopt;
        // The high digit comes first: 2, then b, gives 2 * 16 + 11 = 43.
        rgb[i / 2] = static_cast<std::uint8_t>(rgb[i / 2] * 16 + v);
    }
    return rgb;
}

std::string HexColourText(const Palette& palette, std::size_t i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (std::size_t c = 0; c < 3; ++c) {
        const std::uint8_t v = palette[3 * i + c];
        text += kDigits[v >> 4];
        text += kDigits[v & 15];
    }
    return text;
}

std::array<float, 3> OklabOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const float linear[3] = {LinearFromSrgb(r), LinearFromSrgb(g), LinearFromSrgb(b)};
    std::array<float, 3> lab{};
    OklabFromLinear(linear, lab.data());
    return lab;
}

std::array<std::uint8_t, 3> SrgbOfOklab(const std::array<float, 3>& lab) {
    // OKLab's inverse: L, a, b to the cube-rooted cone response, cubed, then to linear light.
    static constexpr float kToRoot[3][3] = {{1.0f, 0.3963377774f, 0.2158037573f},
                                            {1.0f, -0.1055613458f, -0.0638541728f},
                                            {1.0f, -0.0894841775f, -1.2914855480f}};
    static constexpr float kToLinear[3][3] = {{4.0767416621f, -3.3077115913f, 0.2309699292f},
                                              {-1.2684380046f, 2.6097574011f, -0.3413193965f},
                                              {-0.0041960863f, -0.7034186147f, 1.7076147010f}};
    float cone[3];
    for (std::size_t row = 0; row < 3; ++row) {
        const float root = kToRoot[row][0] * lab[0] + kToRoot[row][1] * lab[1] + kToRoot[row][2] * lab[2];
        // Cubing keeps the sign, so a negative root needs no case of its own. A colour outside the
        // gamut is carried through as it is and clamped only by SrgbFromLinear.
        cone[row] = root * root * root;
    }
    std::array<std::uint8_t, 3> rgb{};
    for (std::size_t row = 0; row < 3; ++row)
        rgb[row] = SrgbFromLinear(kToLinear[row][0] * cone[0] + kToLinear[row][1] * cone[1] + kToLinear[row][2] * cone[2]);
    return rgb;
}

void Ramp(Palette& palette, std::size_t lo, std::size_t hi, RampSpace space, const Reserved& reserved) {
    // With lo < hi the span below can't be 0. Neighbouring entries pass this check, but have
    // nothing between them to fill.
    if (lo >= hi || hi >= kPaletteEntries) return;
    const auto at = [&](std::size_t i) { return std::array<std::uint8_t, 3>{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]}; };
    const auto first = at(lo), last = at(hi);
    const auto labFirst = OklabOf(first[0], first[1], first[2]), labLast = OklabOf(last[0], last[1], last[2]);
    const double span = static_cast<double>(hi - lo);
    for (std::size_t i = lo + 1; i < hi; ++i) {
        if (reserved[i]) continue;
        // The share depends on the index alone, so a reserved entry still takes up its step: from
        // 10 to 20, entry 16 stands at 0.6 whether or not 15 is reserved.
        const double t = static_cast<double>(i - lo) / span;
        std::array<std::uint8_t, 3> rgb{};
        if (space == RampSpace::kOklab) {
            std::array<float, 3> lab{};
            for (std::size_t c = 0; c < 3; ++c) lab[c] = static_cast<float>(labFirst[c] + (labLast[c] - labFirst[c]) * t);
            rgb = SrgbOfOklab(lab);
        } else {
            // The difference may be negative: from 255 to 55 at t = 0.25 the channel is 255 - 50 =
            // 205.
            for (std::size_t c = 0; c < 3; ++c)
                rgb[c] = static_cast<std::uint8_t>(std::lround(first[c] + (static_cast<double>(last[c]) - first[c]) * t));
        }
        for (std::size_t c = 0; c < 3; ++c) palette[3 * i + c] = rgb[c];
    }
}

namespace {
// Below this chroma a colour sorts with the grays.
constexpr float kGrayChroma = 0.02f;
}  // namespace

// Collects the places that are free to change, sorts the entries standing there, and deals them
// back into the same places from the lowest up. That keeps the order a permutation and leaves the
// fixed entries alone: with 5 reserved, sorting 4 ... 6 can only exchange 4 and 6.
EntryOrder SortOrder(const Palette& palette, std::size_t lo, std::size_t hi, SortKey key, const Usage& usage,
                     const Reserved& reserved) {
    EntryOrder order = EntryOrder::Identity();
    if (lo > hi || hi >= kPaletteEntries) return order;
    std::vector<std::size_t> places;
    for (std::size_t i = lo; i <= hi; ++i)
        if (i != 0 && !reserved[i]) places.push_back(i);
    // Each entry's key, as a pair compared in order.
    const auto keyOf = [&](std::size_t i) -> std::pair<double, double> {
        const auto lab = OklabOf(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        switch (key) {
            case SortKey::kLightness: return {lab[0], 0.0};
            // Negated, because the sort is ascending and the highest count has to come first.
            case SortKey::kUse: return {-static_cast<double>(usage[i]), 0.0};
            case SortKey::kHue: {
                // Near gray the angle says little, as a small change of a channel can swing it
                // far. The key -1 lies below every hue, which starts at 0, and lightness then
                // orders the grays among themselves.
                if (std::hypot(lab[1], lab[2]) < kGrayChroma) return {-1.0, lab[0]};
                double h = std::atan2(static_cast<double>(lab[2]), static_cast<double>(lab[1]));
                // atan2 gives -pi ... pi; without the turn added, blue, whose b is negative, would
                // come before red.
                if (h < 0) h += 2 * std::numbers::pi;
                return {h, lab[0]};
            }
        }
        return {0.0, 0.0};
    };
    std::vector<std::pair<std::pair<double, double>, std::size_t>> keyed;
    for (const std::size_t i : places) keyed.push_back({keyOf(i), i});
    // Compares keys without the index. The entries were collected in rising order, and a stable
    // sort leaves equal keys that way.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < places.size(); ++k) order.from[places[k]] = static_cast<std::uint8_t>(keyed[k].second);
    return order;
}

std::optional<SortKey> SortKeyOfWord(const std::string& word) {
    if (word == "lightness") return SortKey::kLightness;
    if (word == "hue") return SortKey::kHue;
    if (word == "use") return SortKey::kUse;
    return std::nullopt;
}

// Sorting the packed colours puts equal ones side by side, so one pass over neighbours finds every
// group. Alpha plays no part.
Reserved SameColours(const Palette& palette, std::size_t count) {
    Reserved same;
    count = std::min(count, kPaletteEntries);
    std::vector<std::pair<std::uint32_t, std::size_t>> colours;
    for (std::size_t i = 0; i < count; ++i)
        colours.push_back({(std::uint32_t{palette[3 * i]} << 16) | (std::uint32_t{palette[3 * i + 1]} << 8) | palette[3 * i + 2], i});
    std::sort(colours.begin(), colours.end());
    // Marking both of each equal pair covers a run of any length. Starting at 1 leaves a count of
    // 0 or 1 without a pair to compare.
    for (std::size_t k = 1; k < colours.size(); ++k)
        if (colours[k].first == colours[k - 1].first) same.set(colours[k].second), same.set(colours[k - 1].second);
    return same;
}

}  // namespace picture
