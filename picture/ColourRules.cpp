#include "picture/ColourRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace picture {

namespace {

constexpr std::uint8_t kOpaque = 0xFF;
// With remap, alpha below this is see-through (index 0), the rest opaque.
constexpr std::uint8_t kOpaqueFrom = 128;

std::uint32_t Rgb(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]; }

std::string Hex(std::uint32_t value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "#%0*x", digits, value);
    return text;
}

// The 256 values of sRGB's transfer function, once.
const std::array<float, 256>& LinearTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

std::uint8_t SrgbFromLinear(float linear) {
    const double c = std::clamp(static_cast<double>(linear), 0.0, 1.0);
    const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255.0));
}

void LinearOf(std::uint32_t rgb, float out[3]) {
    const auto& t = LinearTable();
    out[0] = t[(rgb >> 16) & 0xFF];
    out[1] = t[(rgb >> 8) & 0xFF];
    out[2] = t[rgb & 0xFF];
}

void OklabOf(std::uint32_t rgb, float lab[3]) {
    float linear[3];
    LinearOf(rgb, linear);
    OklabFromLinear(linear, lab);
}

float Distance(const float* a, const float* b) {
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

std::string Decimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// "3", "3 and 7", "3, 5 and 7".
std::string List(const std::vector<std::size_t>& numbers) {
    std::string list;
    for (std::size_t k = 0; k < numbers.size(); ++k)
        list += (k == 0 ? "" : k + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[k]);
    return list;
}

// The note of a remapped file: how many pixels moved, and how far the farthest went.
void NoteMoves(ColourReport& report) {
    report.how = report.moved > 0 ? IndexSource::kRemapped : IndexSource::kByColour;
    if (report.moved == 0) return;
    report.notes.push_back(std::to_string(report.moved) + (report.moved == 1 ? " pixel" : " pixels") +
                           " moved to their nearest palette colour (largest OKLab distance " + Decimals(report.largest) +
                           ")");
}

}  // namespace

float LinearFromSrgb(std::uint8_t value) { return LinearTable()[value]; }

// Björn Ottosson's OKLab: linear sRGB to a cone response, its cube root, then L, a, b.
void OklabFromLinear(const float linear[3], float lab[3]) {
    const float r = linear[0], g = linear[1], b = linear[2];
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    lab[0] = 0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s;
    lab[1] = 1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s;
    lab[2] = 0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s;
}

CColourRules::CColourRules(const Palette& colours, std::size_t entries, std::string name, bool own,
                           ColourOptions options)
    : m_colours(colours), m_entries(std::min(entries, kPaletteEntries)), m_name(std::move(name)), m_own(own),
      m_options(options), m_resolved(std::size_t{1} << kResolvedBits), m_lab(3 * kPaletteEntries),
      m_linear(3 * kPaletteEntries) {
    for (std::size_t i = 0; i < m_entries; ++i) {
        LinearOf(Rgb(&m_colours[3 * i]), &m_linear[3 * i]);
        OklabFromLinear(&m_linear[3 * i], &m_lab[3 * i]);
    }
    // Filled in order, so the first index seen is the lowest.
    for (std::size_t i = 0; i < m_entries; ++i) {
        const std::uint32_t rgb = Rgb(&m_colours[3 * i]);
        const auto index = static_cast<std::uint8_t>(i);
        const auto [it, fresh] = m_exact.try_emplace(rgb);
        Match& m = it->second;
        if (fresh) {
            m.lowest = index;
        } else {
            m.several = true;
        }
        if (i > 0 && !m.others) {
            m.others = true;
            m.lowestOpaque = index;
        }
    }
}

std::optional<CColourRules> CColourRules::OwnColours(const PngPicture& picture, const std::string& name,
                                                     ColourOptions options, ColourReport& report) {
    if (picture.colour) {
        report.error = "an RGB PNG: its colours need a palette to give indices";
        report.refused = Refused::kNeedsPalette;
        return std::nullopt;
    }
    return CColourRules(picture.colours, picture.entries, name, true, options);
}

bool CColourRules::Refuse(ColourReport& report, std::uint32_t x, std::uint32_t y, Refused kind, std::uint32_t colour,
                          const std::string& what) const {
    report.error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") " + what;
    report.refused = kind;
    report.x = x;
    report.y = y;
    report.colour = colour;
    if (m_own) report.ownPalette = m_name;
    return false;
}

std::string CColourRules::DuplicateNote(std::uint32_t rgb, std::uint8_t taken) const {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < m_entries; ++i)
        if (Rgb(&m_colours[3 * i]) == rgb) at.push_back(i);
    return Hex(rgb, 6) + " is at indices " + List(at) + "; its pixels take " + std::to_string(taken);
}

CColourRules::Nearest CColourRules::NearestOf(std::uint32_t rgb) {
    if (const auto it = m_nearest.find(rgb); it != m_nearest.end()) return it->second;
    float lab[3];
    OklabOf(rgb, lab);
    Nearest best{0, INFINITY};
    // Opaque pixels never take index 0, the background.
    for (std::size_t i = 1; i < m_entries; ++i) {
        const float d = Distance(lab, &m_lab[3 * i]);
        if (d < best.distance) best = {static_cast<std::uint8_t>(i), d};
    }
    m_nearest.emplace(rgb, best);
    return best;
}

CColourRules::Verdict CColourRules::Resolve(std::uint32_t rgb, bool transparency, std::uint8_t& index,
                                            ColourReport& report, std::vector<std::uint32_t>& noted) {
    const auto it = m_exact.find(rgb);
    if (it != m_exact.end()) {
        const Match& m = it->second;
        if (!transparency || m.lowest != 0) {
            index = m.lowest;
        } else if (m.others) {
            index = m.lowestOpaque;
        } else {
            index = 0;
        }
        if (index != 0 || !transparency) {
            if (m.several && std::find(noted.begin(), noted.end(), rgb) == noted.end()) {
                noted.push_back(rgb);
                report.notes.push_back(DuplicateNote(rgb, index));
            }
            return Verdict::kExact;
        }
    }
    if (!m_options.remap || m_entries < 2) return it != m_exact.end() ? Verdict::kOnlyBackground : Verdict::kMissing;
    index = NearestOf(rgb).index;
    return Verdict::kMoved;
}

bool CColourRules::GiveIndices(const PngPicture& picture, IndexedImage& image, ColourReport& report) {
    report = {};
    image.width = picture.width;
    image.height = picture.height;
    const std::size_t count = std::size_t{picture.width} * picture.height;
    if (picture.colour) {
        if (picture.samples.size() != count * 4) {
            report.error = "its pixels do not fill its size";
            report.refused = Refused::kFile;
            return false;
        }
        image.pixels.resize(count);
        if (!m_options.remap || !m_options.dither) return ByColour(picture, image, report);
        std::vector<std::uint32_t> noted;
        if (!Dither(picture, image, report, noted)) return false;
        NoteMoves(report);
        return true;
    }
    if (picture.samples.size() != count) {
        report.error = "its pixels do not fill its size";
        report.refused = Refused::kFile;
        return false;
    }

    // The fast path: every used index means the target's colour at that index.
    const Agreement& agreement = AgreementOf(picture);
    std::array<std::uint8_t, kPaletteEntries> used{};
    bool stored = agreement.all;
    if (!stored) {
        for (const std::uint8_t e : picture.samples) used[e] = 1;
        std::uint8_t differs = 0;
        for (std::size_t e = 0; e < kPaletteEntries; ++e) differs = static_cast<std::uint8_t>(differs | (used[e] & agreement.differs[e]));
        stored = differs == 0;
    }
    if (stored) {
        image.pixels.assign(picture.samples.begin(), picture.samples.end());
        report.how = IndexSource::kStored;
        return true;
    }

    // By colour, entry by entry; a refused entry is named at its first pixel.
    std::array<std::uint8_t, kPaletteEntries> map{};
    std::array<std::string, kPaletteEntries> refused;
    std::array<Refused, kPaletteEntries> refusedAs{};
    std::array<std::uint32_t, kPaletteEntries> refusedColour{};
    std::array<bool, kPaletteEntries> moved{};
    std::vector<std::uint32_t> noted;
    std::vector<std::size_t> clear;  // see-through entries other than 0
    std::size_t matched = 0;
    bool renumbered = false, anyMoved = false;
    for (std::size_t e = 0; e < kPaletteEntries; ++e) {
        if (!used[e]) continue;
        const std::uint8_t a = picture.alpha[e];
        const std::uint32_t rgb = e < picture.entries ? Rgb(&picture.colours[3 * e]) : 0;
        if (e >= picture.entries) {
            refused[e] = "has index " + std::to_string(e) + ", past the " + std::to_string(picture.entries) +
                         " colours of the file's palette";
            refusedAs[e] = Refused::kPastPalette;
        } else if (a == 0 || (m_options.remap && a < kOpaqueFrom)) {
            map[e] = 0;
            if (e != 0) clear.push_back(e);
        } else if (a != kOpaque && !m_options.remap) {
            refused[e] = Hex((rgb << 8) | a, 8) + " is partly transparent";
            refusedAs[e] = Refused::kPartlyTransparent;
            refusedColour[e] = (rgb << 8) | a;
        } else {
            switch (Resolve(rgb, picture.transparency, map[e], report, noted)) {
                case Verdict::kExact: ++matched; break;
                case Verdict::kMoved: moved[e] = anyMoved = true; break;
                case Verdict::kOnlyBackground:
                    refused[e] = Hex(rgb, 6) + " is opaque, but only index 0, the background, has that colour";
                    refusedAs[e] = Refused::kOnlyBackground;
                    refusedColour[e] = rgb;
                    break;
                case Verdict::kMissing:
                    refused[e] = Hex(rgb, 6) + " is not in the palette";
                    refusedAs[e] = Refused::kNotInPalette;
                    refusedColour[e] = rgb;
                    break;
            }
            renumbered = renumbered || map[e] != e;
        }
    }
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint8_t e = picture.samples[p];
        if (!refused[e].empty())
            return Refuse(report, static_cast<std::uint32_t>(p % picture.width), static_cast<std::uint32_t>(p / picture.width),
                          refusedAs[e], refusedColour[e], refused[e]);
    }
    image.pixels.resize(count);
    if (anyMoved && m_options.dither) {
        // Error diffusion works on pixels, not entries: the picture as colours.
        PngPicture colours;
        colours.width = picture.width;
        colours.height = picture.height;
        colours.colour = true;
        colours.transparency = picture.transparency;
        colours.samples.resize(count * 4);
        for (std::size_t p = 0; p < count; ++p) {
            const std::uint8_t e = picture.samples[p];
            std::copy_n(&picture.colours[3 * e], 3, &colours.samples[4 * p]);
            colours.samples[4 * p + 3] = picture.alpha[e];
        }
        if (!Dither(colours, image, report, noted)) return false;
    } else {
        for (std::size_t p = 0; p < count; ++p) {
            const std::uint8_t e = picture.samples[p];
            image.pixels[p] = map[e];
            if (moved[e]) {
                ++report.moved;
                report.largest = std::max<double>(report.largest, NearestOf(Rgb(&picture.colours[3 * e])).distance);
            }
        }
    }
    if (!clear.empty())
        report.notes.insert(report.notes.begin(), (clear.size() == 1 ? "its entry " : "its entries ") + List(clear) +
                                                      (clear.size() == 1 ? " is see-through: its" : " are see-through: their") +
                                                      " pixels take index 0, the background");
    if (renumbered && matched > 0)
        report.notes.insert(report.notes.begin(), "its palette is in another order; " + std::to_string(matched) +
                                                      (matched == 1 ? " colour" : " colours") + " matched to " + m_name +
                                                      " by colour");
    NoteMoves(report);
    return true;
}

const CColourRules::Agreement& CColourRules::AgreementOf(const PngPicture& picture) {
    Agreement& a = m_agreement;
    if (a.valid && a.entries == picture.entries && a.transparency == picture.transparency && a.colours == picture.colours &&
        a.alpha == picture.alpha)
        return a;
    a.valid = true;
    a.colours = picture.colours;
    a.alpha = picture.alpha;
    a.entries = picture.entries;
    a.transparency = picture.transparency;
    a.all = true;
    for (std::size_t e = 0; e < kPaletteEntries; ++e) {
        bool keeps;
        if (e >= picture.entries) keeps = false;
        else if (picture.alpha[e] == 0) keeps = e == 0;  // see-through is index 0
        else if (picture.alpha[e] != kOpaque) keeps = false;
        else keeps = e < m_entries && Rgb(&picture.colours[3 * e]) == Rgb(&m_colours[3 * e]) && !(e == 0 && picture.transparency);
        a.differs[e] = keeps ? 0 : 1;
        a.all = a.all && keeps;
    }
    return a;
}

bool CColourRules::ByColour(const PngPicture& picture, IndexedImage& image, ColourReport& report) {
    std::vector<std::uint32_t> noted;
    const std::size_t count = image.pixels.size();
    const auto place = [&](std::size_t p, Refused kind, std::uint32_t colour, const std::string& what) {
        return Refuse(report, static_cast<std::uint32_t>(p % picture.width), static_cast<std::uint32_t>(p / picture.width), kind,
                      colour, what);
    };
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint8_t* px = &picture.samples[4 * p];
        const std::uint8_t a = px[3];
        if (a == 0 || (m_options.remap && a < kOpaqueFrom)) {
            image.pixels[p] = 0;
            continue;
        }
        const std::uint32_t rgb = Rgb(px);
        if (a != kOpaque && !m_options.remap)
            return place(p, Refused::kPartlyTransparent, (rgb << 8) | a, Hex((rgb << 8) | a, 8) + " is partly transparent");
        // Each colour is resolved once (for a series, once in all its files); what a file's
        // notes say of a duplicate is said again in each file that has it.
        const std::uint32_t key = ((rgb << 1) | (picture.transparency ? 1u : 0u)) + 1;
        Resolved& slot = m_resolved[(key * 2654435761u) >> (32 - kResolvedBits)];
        if (slot.key != key) {
            slot.key = key;
            slot.verdict = Resolve(rgb, picture.transparency, slot.index, report, noted);
            slot.distance = slot.verdict == Verdict::kMoved ? NearestOf(rgb).distance : 0;
        } else if (slot.verdict == Verdict::kExact && m_exact.find(rgb)->second.several &&
                   std::find(noted.begin(), noted.end(), rgb) == noted.end()) {
            noted.push_back(rgb);
            report.notes.push_back(DuplicateNote(rgb, slot.index));
        }
        switch (slot.verdict) {
            case Verdict::kExact: break;
            case Verdict::kMoved:
                ++report.moved;
                report.largest = std::max<double>(report.largest, slot.distance);
                break;
            case Verdict::kOnlyBackground:
                return place(p, Refused::kOnlyBackground, rgb,
                             Hex(rgb, 6) + " is opaque, but only index 0, the background, has that colour");
            case Verdict::kMissing: return place(p, Refused::kNotInPalette, rgb, Hex(rgb, 6) + " is not in the palette");
        }
        image.pixels[p] = slot.index;
    }
    NoteMoves(report);
    return true;
}

std::uint8_t CColourRules::NearestLinear(const float linear[3]) {
    const std::uint32_t key = (std::uint32_t{SrgbFromLinear(linear[0])} << 16) |
                              (std::uint32_t{SrgbFromLinear(linear[1])} << 8) | SrgbFromLinear(linear[2]);
    return NearestOf(key).index;
}

// Floyd-Steinberg in linear light, left to right on even rows and right to left on odd
// ones. Only pixels whose colour the target lacks take and pass on error.
bool CColourRules::Dither(const PngPicture& picture, IndexedImage& image, ColourReport& report,
                          std::vector<std::uint32_t>& noted) {
    const std::size_t w = picture.width, h = picture.height;
    // Two rows of error, each with a pixel of room at both ends.
    std::vector<float> here(3 * (w + 2)), below(3 * (w + 2));
    for (std::size_t y = 0; y < h; ++y) {
        std::fill(below.begin(), below.end(), 0.0f);
        const bool forward = y % 2 == 0;
        for (std::size_t step = 0; step < w; ++step) {
            const std::size_t x = forward ? step : w - 1 - step;
            const std::size_t p = y * w + x;
            const std::uint8_t* px = &picture.samples[4 * p];
            if (px[3] < kOpaqueFrom) {
                image.pixels[p] = 0;
                continue;
            }
            const std::uint32_t rgb = Rgb(px);
            std::uint8_t index = 0;
            const auto it = m_exact.find(rgb);
            if (it != m_exact.end() && (!picture.transparency || it->second.lowest != 0 || it->second.others)) {
                Resolve(rgb, picture.transparency, index, report, noted);
                image.pixels[p] = index;
                continue;
            }
            if (m_entries < 2) {
                return Refuse(report, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), Refused::kNotInPalette, rgb,
                              Hex(rgb, 6) + " is not in the palette");
            }
            float* e = &here[3 * (x + 1)];
            // The colour is chosen for the value clamped to what can be shown; the error
            // passed on is the whole of it, so that none is lost at the ends of the range.
            float source[3], wanted[3], shown[3];
            LinearOf(rgb, source);
            for (int c = 0; c < 3; ++c) {
                wanted[c] = source[c] + e[c];
                shown[c] = std::clamp(wanted[c], 0.0f, 1.0f);
            }
            index = NearestLinear(shown);
            image.pixels[p] = index;
            float lab[3];
            OklabFromLinear(source, lab);
            ++report.moved;
            report.largest = std::max<double>(report.largest, Distance(lab, &m_lab[3 * index]));
            const std::ptrdiff_t ahead = forward ? 1 : -1;
            const std::size_t at = x + 1;
            for (int c = 0; c < 3; ++c) {
                const float error = wanted[c] - m_linear[3 * index + static_cast<std::size_t>(c)];
                here[3 * static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + ahead) + static_cast<std::size_t>(c)] += error * 7 / 16;
                below[3 * static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) - ahead) + static_cast<std::size_t>(c)] += error * 3 / 16;
                below[3 * at + static_cast<std::size_t>(c)] += error * 5 / 16;
                below[3 * static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + ahead) + static_cast<std::size_t>(c)] += error * 1 / 16;
            }
        }
        std::swap(here, below);
    }
    return true;
}

bool ReadWithRules(std::span<const std::uint8_t> file, const PngLimits& limits, std::optional<CColourRules>& rules,
                   const std::string& name, ColourOptions options, IndexedImage& image, ColourReport& report,
                   std::string& error) {
    PngPicture picture;
    report = {};
    if (!ReadPng(file, limits, picture, error)) {
        report.error = error;
        report.refused = Refused::kFile;
        return false;
    }
    if (rules || (rules = CColourRules::OwnColours(picture, name, options, report)))
        if (rules->GiveIndices(picture, image, report)) return true;
    error = report.error;
    return false;
}

bool ReadIndexedPng(std::span<const std::uint8_t> file, const Palette* target, const PngLimits& limits,
                    IndexedImage& image, std::string& error, ColourOptions options) {
    std::optional<CColourRules> rules;
    if (target) rules.emplace(*target, kPaletteEntries, "the palette", false, options);
    ColourReport report;
    return ReadWithRules(file, limits, rules, "the file", options, image, report, error);
}

}  // namespace picture
