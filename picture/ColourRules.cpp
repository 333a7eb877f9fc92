/*
 * Gives each pixel of a decoded PNG an index into one target palette, by keeping its stored index,
 * matching its colour exactly, or moving it to the nearest colour when remapping is on.
 * ReadWithRules decodes the file and, where the caller holds no rules yet, makes them from that
 * picture's own palette. GiveIndices then runs Begin, which picks a row mode, Row for the rows
 * from the top down, and End, which completes the notes. What belongs to one file is in m_rows and
 * is reset by Begin, so Row and End count on a Begin for the same picture. The tables of resolved
 * and dithered colours outlive a file, because they depend on the palette and the options alone.
 */
#include "picture/ColourRules.h"

#include "picture/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace picture {

namespace {

constexpr std::uint8_t kOpaque = 0xFF;
// With remap, alpha below this is see-through (index 0), the rest opaque.
constexpr std::uint8_t kOpaqueFrom = 128;

// Packs red, green and blue from the high byte down: 1, 2, 3 gives 0x010203. The top byte stays 0,
// which leaves room for the +1 and the shift in the table keys.
std::uint32_t Rgb(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]; }

// `digits` counts the hex digits without the "#": 6 for a colour, 8 for a colour with its alpha.
// Eight digits, the sign and the end mark take 10 of the 12 characters.
std::string Hex(std::uint32_t value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "#%0*x", digits, value);
    return text;
}

// The casts to a byte drop the higher channels, so no mask is needed.
void LinearOf(std::uint32_t rgb, float out[3]) {
    out[0] = LinearFromSrgb(static_cast<std::uint8_t>(rgb >> 16));
    out[1] = LinearFromSrgb(static_cast<std::uint8_t>(rgb >> 8));
    out[2] = LinearFromSrgb(static_cast<std::uint8_t>(rgb));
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


// The note of a remapped file: how many pixels moved, and how far the farthest went.
void NoteMoves(ColourReport& report) {
    // Set before the early return, so a file matched without a single move still says it went by
    // colour.
    report.how = report.moved > 0 ? IndexSource::kRemapped : IndexSource::kByColour;
    if (report.moved == 0) return;
    report.notes.push_back(std::to_string(report.moved) + (report.moved == 1 ? " pixel" : " pixels") +
                           " moved to their nearest palette colour (largest OKLab distance " + Decimals(report.largest) +
                           ")");
}

}  // namespace


std::optional<Dither> ParseDither(const std::string& word) {
    if (word == "ordered") return Dither::kOrdered;
    if (word == "fs") return Dither::kFloydSteinberg;
    if (word == "none") return Dither::kNone;
    return std::nullopt;
}

// The whole text must be a plain decimal: "0.5" passes, while "1e-1" stops at the "e" and is
// refused. The range test is written as a negated "inside", so that a NaN fails it too.
std::optional<float> ParseAmount(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || at != end || !(value >= 0.0f && value <= 1.0f)) return std::nullopt;
    return value;
}

// Takes "1,5-7" apart at the commas and sets bits 1, 5, 6 and 7. Overlapping parts do no harm, a
// bit being set twice. The first bad part ends the parse with its text in `why`, and the indices
// read before it are dropped.
std::optional<std::bitset<kPaletteEntries>> ParseIndexList(const std::string& text, std::string& why) {
    std::bitset<kPaletteEntries> indices;
    std::size_t start = 0;
    // With <=, the empty part of an empty text or after a last comma is judged like the others
    // instead of being passed over.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        const std::size_t dash = part.find('-');
        // Without a dash the position is npos, and substr then gives the whole part, so a single
        // number is its own range.
        const auto lo = ParseDecimal(std::string_view(part).substr(0, dash), 3);
        const auto hi = dash == std::string::npos ? lo : ParseDecimal(std::string_view(part).substr(dash + 1), 3);
        if (!lo || !hi || *hi < *lo || *hi >= kPaletteEntries) {
            why = "\"" + part + "\" is not an index from 0 to 255 or a range of them (240-255)";
            return std::nullopt;
        }
        for (std::size_t i = *lo; i <= *hi; ++i) indices.set(i);
        start = end + 1;
    }
    return indices;
}

// Writes each run of set bits as one part, so bits 1, 5, 6 and 7 give "1,5-7", a form
// ParseIndexList reads. No bits set give an empty text.
std::string IndexListText(const std::bitset<kPaletteEntries>& indices) {
    std::string text;
    for (std::size_t i = 0; i < kPaletteEntries; ++i) {
        if (!indices[i]) continue;
        std::size_t j = i;
        while (j + 1 < kPaletteEntries && indices[j + 1]) ++j;
        text += (text.empty() ? "" : ",") + std::to_string(i) + (j > i ? "-" + std::to_string(j) : "");
        // Goes on after the run; the loop's own step passes j + 1, which is known to be clear or
        // past the end.
        i = j;
    }
    return text;
}

// "3", "3 and 7", "3, 5 and 7".
std::string NumberList(const std::vector<std::size_t>& numbers) {
    std::string list;
    // The first number is tested before the last, so that a list of one gets no " and ".
    for (std::size_t k = 0; k < numbers.size(); ++k)
        list += (k == 0 ? "" : k + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[k]);
    return list;
}

// Entries past 256 are cut off. The linear and OKLab tables always have room for 256 entries of
// three floats, and have to be filled before the search for the nearest colour is built from them.
CColourRules::CColourRules(const Palette& colours, std::size_t entries, std::string name, bool own,
                           ColourOptions options)
    : m_colours(colours), m_entries(std::min(entries, kPaletteEntries)), m_name(std::move(name)), m_own(own),
      m_options(options), m_exact(std::size_t{1} << kExactBits), m_resolved(std::size_t{1} << kResolvedBits), m_lab(3 * kPaletteEntries),
      m_linear(3 * kPaletteEntries) {
    m_options.amount = std::clamp(m_options.amount, 0.0f, 1.0f);
    for (std::size_t i = 0; i < m_entries; ++i) {
        LinearOf(Rgb(&m_colours[3 * i]), &m_linear[3 * i]);
        OklabFromLinear(&m_linear[3 * i], &m_lab[3 * i]);
    }
    // Filled in order, so the first index seen is the lowest.
    for (std::size_t i = 0; i < m_entries; ++i) {
        const std::uint32_t rgb = Rgb(&m_colours[3 * i]);
        const auto index = static_cast<std::uint8_t>(i);
        bool fresh = false;
        Match& m = AddExact(rgb, fresh);
        if (fresh) {
            m.lowest = index;
        } else {
            m.several = true;
        }
        // Index 0 may mean see-through, so the lowest index other than 0 is kept apart from the
        // lowest of all.
        if (i > 0 && !m.others) {
            m.others = true;
            m.lowestOpaque = index;
        }
        // Here 0 means "none", as index 0 never qualifies. A colour at 0, 4 and 9 with 4 reserved
        // gets lowest 0, lowestOpaque 4 and lowestFree 9.
        if (i > 0 && m.lowestFree == 0 && !m_options.reserved[i]) m.lowestFree = index;
    }
    // Remap and dither give any index but 0, the background, and the reserved ones.
    std::vector<std::uint8_t> allowed;
    for (std::size_t i = 1; i < m_entries; ++i)
        if (!m_options.reserved[i]) allowed.push_back(static_cast<std::uint8_t>(i));
    m_search.emplace(m_lab, std::move(allowed));
}

// Makes the picture's own palette the target. A picture stored as colours has no palette to offer,
// so it is refused and the reason goes into the report.
std::optional<CColourRules> CColourRules::OwnColours(const PngPicture& picture, const std::string& name,
                                                     ColourOptions options, ColourReport& report) {
    if (picture.colour) {
        report.error = std::string(*picture.kind ? picture.kind : "a picture of colours") + ": its colours need a palette to give indices";
        report.refused = Refused::kNeedsPalette;
        return std::nullopt;
    }
    return CColourRules(picture.colours, picture.entries, name, true, options);
}

// Fills in the report and always returns false, so that a row method can return its result
// directly. Coordinates count from 0. `colour` holds red, green, blue and alpha for a partly
// transparent pixel, and red, green and blue for a colour that has no index.
bool CColourRules::Refuse(ColourReport& report, std::uint32_t x, std::uint32_t y, Refused kind, std::uint32_t colour,
                          const std::string& what) const {
    report.error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") " + what;
    report.refused = kind;
    report.x = x;
    report.y = y;
    report.colour = colour;
    report.remapping = m_options.remap;
    if (m_own) report.ownPalette = m_name;
    return false;
}

// Walks the whole palette, as a Match only knows that there are several entries, not which. Gives
// text such as "#0a0b0c is at indices 3 and 7; its pixels take 3".
std::string CColourRules::DuplicateNote(std::uint32_t rgb, std::uint8_t taken) const {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < m_entries; ++i)
        if (Rgb(&m_colours[3 * i]) == rgb) at.push_back(i);
    return Hex(rgb, 6) + " is at indices " + NumberList(at) + "; its pixels take " + std::to_string(taken);
}

CColourRules::Nearest CColourRules::NearestOf(std::uint32_t rgb) { return m_search->Of(rgb); }

namespace {
// The product wraps at 32 bits and its top `bits` bits are the slot, so the result is always below
// 2 to the power of `bits`, the table's size. With 10 bits, black (key 1) lands in slot 632.
std::size_t ExactSlot(std::uint32_t rgb, unsigned bits) { return ((rgb + 1) * 2654435761u) >> (32 - bits); }
}  // namespace

// The exact colours: open addressing over four times as many slots as a palette has entries.
const CColourRules::Match* CColourRules::FindExact(std::uint32_t rgb) const {
    // The size is a power of two, so the mask wraps the probe from the last slot to the first. A
    // key is the colour plus 1: 0 marks an empty slot, and black still has a key of its own. An
    // empty slot ends the search, so the table must never be full.
    const std::size_t mask = m_exact.size() - 1;
    for (std::size_t at = ExactSlot(rgb, kExactBits);; at = (at + 1) & mask) {
        const Exact& e = m_exact[at];
        if (e.key == rgb + 1) return &e.match;
        if (e.key == 0) return nullptr;
    }
}

// Finds the colour's slot or claims the first empty one on its probe path; `fresh` tells which. A
// claimed slot has the right key at once, so the test after it returns it. The reference stays
// good because the table keeps its size from construction on.
CColourRules::Match& CColourRules::AddExact(std::uint32_t rgb, bool& fresh) {
    const std::size_t mask = m_exact.size() - 1;
    for (std::size_t at = ExactSlot(rgb, kExactBits);; at = (at + 1) & mask) {
        Exact& e = m_exact[at];
        fresh = e.key == 0;
        if (fresh) e.key = rgb + 1;
        if (e.key == rgb + 1) return e.match;
    }
}

// Whether NoteExact would have something to say of this colour at this index. ByColourRow stores
// the answer, so that pixels of ordinary colours skip the search through the notes.
bool CColourRules::Noteworthy(std::uint32_t rgb, std::uint8_t index) const {
    const Match* m = FindExact(rgb);
    return m && (m->several || (index != 0 && m_options.reserved[index]));
}

// What a file's notes say of an exact colour, once a file: the indices it stands at, and a
// reserved index that it alone takes.
void CColourRules::NoteExact(std::uint32_t rgb, std::uint8_t index, ColourReport& report) {
    // This list is emptied by Begin, which is what makes a note appear once in each file rather
    // than once for the life of the rules.
    std::vector<std::uint32_t>& noted = m_rows.noted;
    if (std::find(noted.begin(), noted.end(), rgb) != noted.end()) return;
    const Match* m = FindExact(rgb);
    if (!m) return;
    // Tested before the duplicates, and a colour gets one note at most. Resolve has by now moved
    // to an unreserved index if the colour has one.
    if (index != 0 && m_options.reserved[index]) {
        noted.push_back(rgb);
        report.notes.push_back(Hex(rgb, 6) + " stands only at reserved index " + std::to_string(index) +
                               ": its pixels take it");
    } else if (m->several) {
        noted.push_back(rgb);
        report.notes.push_back(DuplicateNote(rgb, index));
    }
}

// Finds the index for one opaque colour. Where the picture has transparency, index 0 means
// see-through and an opaque pixel may not take it. A colour at 0, 4 and 9 with 4 reserved then
// starts at 4 and ends at 9; without transparency it takes 0. `index` is to be used only with the
// verdicts kExact and kMoved.
CColourRules::Verdict CColourRules::Resolve(std::uint32_t rgb, bool transparency, std::uint8_t& index,
                                            ColourReport& report) {
    const Match* found = FindExact(rgb);
    if (found) {
        const Match& m = *found;
        if (!transparency || m.lowest != 0) {
            index = m.lowest;
        } else if (m.others) {
            index = m.lowestOpaque;
        } else {
            index = 0;
        }
        if (index != 0 || !transparency) {
            // A reserved index gives way to another with the colour.
            if (index != 0 && m_options.reserved[index] && m.lowestFree != 0) index = m.lowestFree;
            NoteExact(rgb, index, report);
            return Verdict::kExact;
        }
    }
    // Reached by colours the palette lacks and by those it has at index 0 alone. With remapping,
    // both go to the nearest entry the search may give, which is never 0 or a reserved one. The
    // search is empty when the palette leaves no such entry.
    if (!m_options.remap || m_search->Empty()) return found ? Verdict::kOnlyBackground : Verdict::kMissing;
    const Nearest nearest = NearestOf(rgb);
    index = nearest.index;
    // The distance goes to the caller through this member and holds only until the next move, so
    // callers copy it straight after the call.
    m_lastMove = nearest.distance;
    return Verdict::kMoved;
}

// Runs a whole picture through Begin, Row and End. On false the report says why, and `image` may
// already hold its size and some of its rows, so its content is not to be used.
bool CColourRules::GiveIndices(const PngPicture& picture, IndexedImage& image, ColourReport& report) {
    report = {};
    image.width = picture.width;
    image.height = picture.height;
    // Widened before multiplying, so that large sides don't wrap in 32 bits.
    const std::size_t count = std::size_t{picture.width} * picture.height;
    const std::size_t channels = picture.colour ? 4 : 1;
    // The row spans below are cut by width and height alone; this test keeps them inside the
    // samples.
    if (picture.samples.size() != count * channels) {
        report.error = "its pixels do not fill its size";
        report.refused = Refused::kFile;
        return false;
    }
    // The indices used, where the fast path needs them: not when every entry keeps its own.
    std::array<bool, kPaletteEntries> used{};
    // When every entry agrees, Begin doesn't look at `used`, and the pass over the pixels is
    // saved.
    if (!picture.colour && !AgreementOf(picture).all)
        for (const std::uint8_t e : picture.samples) used[e] = true;
    if (!Begin(picture, used, report)) return false;
    // Indices as stored: the samples at once.
    if (m_rows.mode == RowMode::kStored) {
        // Neither Row nor End is needed here: the indices are copied whole, and End adds nothing
        // in this mode.
        image.pixels.assign(picture.samples.begin(), picture.samples.end());
        return true;
    }
    image.pixels.resize(count);
    const std::size_t w = picture.width;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        if (!Row(y, std::span(picture.samples).subspan(y * w * channels, w * channels), std::span(image.pixels).subspan(y * w, w),
                 report))
            return false;
    End(report);
    return true;
}

// Resets what the last file left and chooses the row mode. `used` matters only for a picture with
// a palette. Nothing is refused here: an entry that can't be given an index is only marked, so
// that Row can name the first pixel that has it.
bool CColourRules::Begin(const PngPicture& header, const std::array<bool, kPaletteEntries>& used, ColourReport& report) {
    report = {};
    RowState& r = m_rows;
    r.mode = RowMode::kStored;
    r.width = header.width;
    r.entries = header.entries;
    r.clear.clear();
    r.matched = 0;
    r.renumbered = false;
    r.noted.clear();
    r.transparency = header.transparency;
    if (header.colour) {
        // Dithering counts only with remapping; without it, a colour the palette lacks is refused,
        // not approximated.
        r.mode = m_options.remap && m_options.dither != Dither::kNone ? RowMode::kDitherColours : RowMode::kByColour;
        if (r.mode == RowMode::kDitherColours) StartDither(header.width);
        return true;
    }
    // The fast path: every used index means the target's colour at that index.
    const Agreement& agreement = AgreementOf(header);
    bool stored = agreement.all;
    if (!stored) {
        std::uint8_t differs = 0;
        // Collects the entries that are both used and different, without a branch. If the pixels
        // use 0 and 5 and only entry 7 differs, the result is 0 and the stored indices stand.
        for (std::size_t e = 0; e < kPaletteEntries; ++e)
            differs = static_cast<std::uint8_t>(differs | ((used[e] ? 1 : 0) & agreement.differs[e]));
        stored = differs == 0;
    }
    if (stored) {
        r.mode = RowMode::kStored;
        report.how = IndexSource::kStored;
        return true;
    }
    // By colour, entry by entry; a refused entry is named at its first pixel.
    r.mode = RowMode::kMapped;
    r.colours = header.colours;
    r.alpha = header.alpha;
    // The tables keep the last file's values until cleared. The distances are not cleared, as they
    // are read only where `moved` is set.
    r.map.fill(0);
    r.refusedAs.fill(Refused::kNone);
    r.moved.fill(false);
    bool anyMoved = false;
    for (std::size_t e = 0; e < kPaletteEntries; ++e) {
        if (!used[e]) continue;
        const std::uint8_t a = header.alpha[e];
        const std::uint32_t rgb = e < header.entries ? Rgb(&header.colours[3 * e]) : 0;
        // Tested first: past the file's palette there is no colour to go by, whatever the alpha
        // says.
        if (e >= header.entries) {
            // With remapping, alpha 127 becomes index 0 and 128 counts as opaque. Without it, only
            // alpha 0 is see-through and any other value below 255 is refused.
            r.refusedAs[e] = Refused::kPastPalette;
        } else if (a == 0 || (m_options.remap && a < kOpaqueFrom)) {
            r.map[e] = 0;
            // Entry 0 keeps its number when it is see-through, so there is nothing to tell of it.
            if (e != 0) r.clear.push_back(e);
        } else if (a != kOpaque && !m_options.remap) {
            r.refusedAs[e] = Refused::kPartlyTransparent;
            // Red, green, blue and alpha in one number: 0x102030 with alpha 0x80 gives 0x10203080,
            // shown with 8 digits.
            r.refusedColour[e] = (rgb << 8) | a;
        } else {
            switch (Resolve(rgb, header.transparency, r.map[e], report)) {
                case Verdict::kExact: ++r.matched; break;
                case Verdict::kMoved:
                    r.moved[e] = anyMoved = true;
                    r.distance[e] = m_lastMove;
                    break;
                case Verdict::kOnlyBackground:
                    r.refusedAs[e] = Refused::kOnlyBackground;
                    r.refusedColour[e] = rgb;
                    break;
                case Verdict::kMissing:
                    r.refusedAs[e] = Refused::kNotInPalette;
                    r.refusedColour[e] = rgb;
                    break;
            }
            // A moved or refused entry may set this too. That does no harm: End wants at least one
            // exact match besides, and a refused pixel stops the file before End.
            r.renumbered = r.renumbered || r.map[e] != e;
        }
    }
    if (anyMoved && m_options.dither != Dither::kNone) {
        // Error diffusion works on pixels, not entries: each row as colours.
        r.mode = RowMode::kDitherIndexed;
        // Room for one row, which Row fills anew from the file's palette each time.
        r.rgba.resize(std::size_t{header.width} * 4);
        StartDither(header.width);
    }
    return true;
}

// Writes one row of indices in the mode Begin chose, or refuses the file at the row's first bad
// pixel. With error diffusion the rows must come in order from 0, each once, as each takes the
// error left by the one before.
bool CColourRules::Row(std::uint32_t y, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out,
                       ColourReport& report) {
    RowState& r = m_rows;
    const std::size_t w = r.width;
    switch (r.mode) {
        case RowMode::kStored: std::copy(samples.begin(), samples.end(), out.begin()); return true;
        case RowMode::kByColour: return ByColourRow(y, samples, out, report);
        case RowMode::kDitherColours: return DitherRow(y, samples, out, report);
        case RowMode::kMapped:
        case RowMode::kDitherIndexed: break;
    }
    // A pass of its own before anything is written, so the rest of the method meets only entries
    // that have an index.
    for (std::size_t x = 0; x < w; ++x) {
        const std::uint8_t e = samples[x];
        if (r.refusedAs[e] == Refused::kNone) continue;
        const std::uint32_t c = r.refusedColour[e];
        std::string what;
        switch (r.refusedAs[e]) {
            case Refused::kPastPalette:
                what = "has index " + std::to_string(e) + ", past the " + std::to_string(r.entries) + " colours of the file's palette";
                break;
            case Refused::kPartlyTransparent: what = Hex(c, 8) + " is partly transparent"; break;
            case Refused::kOnlyBackground: what = Hex(c, 6) + " is opaque, but only index 0, the background, has that colour"; break;
            default: what = Hex(c, 6) + " is not in the palette"; break;
        }
        return Refuse(report, static_cast<std::uint32_t>(x), y, r.refusedAs[e], c, what);
    }
    if (r.mode == RowMode::kDitherIndexed) {
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t e = samples[x];
            // The entry lies within the file's palette, as the pass above has returned for those
            // past it.
            std::copy_n(&r.colours[3 * e], 3, &r.rgba[4 * x]);
            r.rgba[4 * x + 3] = r.alpha[e];
        }
        return DitherRow(y, r.rgba, out, report);
    }
    for (std::size_t x = 0; x < w; ++x) {
        const std::uint8_t e = samples[x];
        out[x] = r.map[e];
        if (r.moved[e]) {
            ++report.moved;
            report.largest = std::max<double>(report.largest, r.distance[e]);
        }
    }
    return true;
}

// Puts the notes in order. Both insertions go to the front, so the one made last, on the palette's
// order, comes first, then the see-through entries, then what Resolve noted, and the moved pixels
// at the end.
void CColourRules::End(ColourReport& report) {
    RowState& r = m_rows;
    // Leaves `how` at kStored, which NoteMoves would overwrite.
    if (r.mode == RowMode::kStored) return;
    if (!r.clear.empty())
        report.notes.insert(report.notes.begin(), (r.clear.size() == 1 ? "its entry " : "its entries ") + NumberList(r.clear) +
                                                      (r.clear.size() == 1 ? " is see-through: its" : " are see-through: their") +
                                                      " pixels take index 0, the background");
    if (r.renumbered && r.matched > 0)
        report.notes.insert(report.notes.begin(), "its palette is in another order; " + std::to_string(r.matched) +
                                                      (r.matched == 1 ? " colour" : " colours") + " matched to " + m_name +
                                                      " by colour");
    NoteMoves(report);
}

// Compares a file's palette with the target, entry by entry, and keeps the last result, so that a
// series of files with one palette pays for it once. The result refers to the member, which the
// next call with another palette overwrites.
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
        // Whether index e can stay as stored. A see-through entry can only at 0, whatever its
        // colour. An opaque entry 0 can't if the picture has transparency, since 0 then means
        // see-through and the colour needs another index.
        bool keeps;
        if (e >= picture.entries) keeps = false;
        else if (picture.alpha[e] == 0) keeps = e == 0;  // see-through is index 0
        else if (picture.alpha[e] != kOpaque) keeps = false;
        else keeps = e < m_entries && Rgb(&picture.colours[3 * e]) == Rgb(&m_colours[3 * e]) && !(e == 0 && picture.transparency);
        // A reserved entry goes by colour: another index may have it, or the notes say it was taken.
        if (e != 0 && m_options.reserved[e]) keeps = false;
        a.differs[e] = keeps ? 0 : 1;
        // Covers all 256 entries, so a file of 16 colours never has `all`: entries 16 to 255 count
        // as different. Begin then goes by the indices in use.
        a.all = a.all && keeps;
    }
    return a;
}

// One row of a picture stored as colours, four bytes a pixel, without dithering.
bool CColourRules::ByColourRow(std::uint32_t y, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out,
                               ColourReport& report) {
    const bool transparency = m_rows.transparency;
    const std::size_t w = m_rows.width;
    const auto place = [&](std::size_t x, Refused kind, std::uint32_t colour, const std::string& what) {
        return Refuse(report, static_cast<std::uint32_t>(x), y, kind, colour, what);
    };
    for (std::size_t x = 0; x < w; ++x) {
        const std::uint8_t* px = &samples[4 * x];
        const std::uint8_t a = px[3];
        if (a == 0 || (m_options.remap && a < kOpaqueFrom)) {
            out[x] = 0;
            continue;
        }
        const std::uint32_t rgb = Rgb(px);
        if (a != kOpaque && !m_options.remap)
            return place(x, Refused::kPartlyTransparent, (rgb << 8) | a, Hex((rgb << 8) | a, 8) + " is partly transparent");
        // Each colour is resolved once (for a series, once in all its files); what a file's
        // notes say of a duplicate is said again in each file that has it.
        const std::uint32_t key = ((rgb << 1) | (transparency ? 1u : 0u)) + 1;
        // One slot for each hash value, with no probing: a colour that falls on another's slot
        // replaces it and is merely resolved again when it returns. Refusals are kept too, as
        // verdicts.
        Resolved& slot = m_resolved[(key * 2654435761u) >> (32 - kResolvedBits)];
        if (slot.key != key) {
            slot.key = key;
            slot.verdict = Resolve(rgb, transparency, slot.index, report);
            slot.distance = 0;
            slot.noteworthy = slot.verdict == Verdict::kExact && Noteworthy(rgb, slot.index);
            if (slot.verdict == Verdict::kMoved) slot.distance = m_lastMove;
        } else if (slot.noteworthy) {
            // Resolve made this note itself when the slot was filled, perhaps in an earlier file.
            // On a hit it isn't called, so the note is asked for here.
            NoteExact(rgb, slot.index, report);
        }
        switch (slot.verdict) {
            case Verdict::kExact: break;
            case Verdict::kMoved:
                ++report.moved;
                report.largest = std::max<double>(report.largest, slot.distance);
                break;
            case Verdict::kOnlyBackground:
                return place(x, Refused::kOnlyBackground, rgb,
                             Hex(rgb, 6) + " is opaque, but only index 0, the background, has that colour");
            case Verdict::kMissing: return place(x, Refused::kNotInPalette, rgb, Hex(rgb, 6) + " is not in the palette");
        }
        out[x] = slot.index;
    }
    return true;
}

// The search takes 24-bit sRGB colours, so the linear value is rounded back to bytes first, and
// differences finer than that don't count.
std::uint8_t CColourRules::NearestLinear(const float linear[3]) {
    const std::uint32_t key = (std::uint32_t{SrgbFromLinear(linear[0])} << 16) |
                              (std::uint32_t{SrgbFromLinear(linear[1])} << 8) | SrgbFromLinear(linear[2]);
    return NearestOf(key).index;
}

namespace {
// The 8 x 8 Bayer matrix: entry (x, y) is the rank of its threshold, 0 ... 63.
constexpr std::array<std::uint8_t, 64> BayerMatrix() {
    std::array<std::uint8_t, 64> m{};
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x) {
            unsigned v = 0;
            for (unsigned bit = 0; bit < 3; ++bit) {
                const unsigned xb = (x >> bit) & 1, yb = (y >> bit) & 1;
                // The lowest bits of x and y become the highest bits of the rank, which sets
                // neighbours far apart: (0, 0) gets 0, (1, 0) gets 32, (0, 1) gets 48 and (1, 1)
                // gets 16.
                v |= ((xb ^ yb) << (5 - 2 * bit)) | (yb << (4 - 2 * bit));
            }
            m[8 * y + x] = static_cast<std::uint8_t>(v);
        }
    return m;
}
constexpr std::array<std::uint8_t, 64> kBayer = BayerMatrix();
}  // namespace

// The ordered dither: the colour's 64 entries, each the nearest to the colour plus the error
// the ones before it left (scaled by the amount), in linear light; ordered by their lightness,
// the Bayer matrix's rank at the pixel's place picks one. Kept per colour.
std::uint8_t CColourRules::OrderedIndex(std::uint32_t rgb, std::size_t x, std::size_t y) {
    // Made at the first use, so rules that never dither this way don't hold the table.
    if (m_ordered.empty()) m_ordered.resize(std::size_t{1} << kOrderedBits);
    Ordered& slot = m_ordered[((rgb + 1) * 2654435761u) >> (32 - kOrderedBits)];
    if (slot.key != rgb + 1) {
        slot.key = rgb + 1;
        float source[3], error[3] = {0, 0, 0};
        LinearOf(rgb, source);
        // Take usable entries of black and white only, a grey of linear 0.25 and amount 1: white
        // is nearest and leaves -0.75, then black three times brings the error back to 0. So 16 of
        // the 64 entries are white, a quarter of the light. With amount 0 all 64 are the plain
        // nearest colour.
        for (std::size_t k = 0; k < slot.entries.size(); ++k) {
            float attempt[3];
            for (int c = 0; c < 3; ++c) attempt[c] = std::clamp(source[c] + error[c] * m_options.amount, 0.0f, 1.0f);
            const std::uint8_t chosen = NearestLinear(attempt);
            slot.entries[k] = chosen;
            for (int c = 0; c < 3; ++c) error[c] += source[c] - m_linear[3 * chosen + static_cast<std::size_t>(c)];
        }
        // By lightness, the first of the three OKLab values; in the example white then stands at
        // ranks 48 to 63. Being stable, the sort keeps entries of equal lightness in the order
        // they were chosen.
        std::stable_sort(slot.entries.begin(), slot.entries.end(),
                         [&](std::uint8_t a, std::uint8_t b) { return m_lab[3 * std::size_t{a}] < m_lab[3 * std::size_t{b}]; });
    }
    return slot.entries[kBayer[8 * (y % 8) + x % 8]];
}

// Floyd-Steinberg in linear light, left to right on even rows and right to left on odd
// ones. Only pixels whose colour the target lacks take and pass on error. Two rows of error
// are kept, each with a pixel of room at both ends.
void CColourRules::StartDither(std::size_t width) {
    // Zeroed for each picture, so that no error of the last one runs into this one's first row.
    m_rows.here.assign(3 * (width + 2), 0.0f);
    m_rows.below.assign(3 * (width + 2), 0.0f);
}

bool CColourRules::DitherRow(std::uint32_t y, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out,
                             ColourReport& report) {
    const std::size_t w = m_rows.width;
    const bool transparency = m_rows.transparency;
    std::vector<float>& here = m_rows.here;
    std::vector<float>& below = m_rows.below;
    // After the swap at the end of the last row this holds error already spent, which must not be
    // added to again.
    std::fill(below.begin(), below.end(), 0.0f);
    const bool ordered = m_options.dither == Dither::kOrdered;
    // The ordered dither passes no error on, so its direction makes no difference.
    const bool forward = ordered || y % 2 == 0;
    for (std::size_t step = 0; step < w; ++step) {
        const std::size_t x = forward ? step : w - 1 - step;
        const std::uint8_t* px = &samples[4 * x];
        // A see-through pixel drops the error that reached it and passes none on.
        if (px[3] < kOpaqueFrom) {
            out[x] = 0;
            continue;
        }
        const std::uint32_t rgb = Rgb(px);
        std::uint8_t index = 0;
        const Match* m = FindExact(rgb);
        // The same condition under which Resolve finds an exact index, so the verdict needs no
        // look here. Such a pixel keeps its true colour and the error that reached it ends there.
        if (m && (!transparency || m->lowest != 0 || m->others)) {
            Resolve(rgb, transparency, index, report);
            out[x] = index;
            continue;
        }
        if (m_search->Empty()) {
            return Refuse(report, static_cast<std::uint32_t>(x), y, Refused::kNotInPalette, rgb,
                          Hex(rgb, 6) + " is not in the palette");
        }
        if (ordered) {
            index = OrderedIndex(rgb, x, y);
            out[x] = index;
            float lab[3];
            OklabOf(rgb, lab);
            ++report.moved;
            // Measured from the pixel's own colour, not from the shifted one the entry was chosen
            // for.
            report.largest = std::max<double>(report.largest, Distance(lab, &m_lab[3 * index]));
            continue;
        }
        // Pixel x has its error at x + 1, after the spare pixel at the left end.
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
        out[x] = index;
        float lab[3];
        OklabFromLinear(source, lab);
        ++report.moved;
        report.largest = std::max<double>(report.largest, Distance(lab, &m_lab[3 * index]));
        const std::ptrdiff_t ahead = forward ? 1 : -1;
        const std::size_t at = x + 1;
        for (int c = 0; c < 3; ++c) {
            // The four shares add up to 16/16, so an error of 0.16 gives 0.07, 0.05, 0.03 and
            // 0.01. An amount below 1 shrinks all of them alike. `at` runs from 1 to the width, so
            // the neighbours at either side fall at worst on the spare pixels, and no edge test is
            // needed.
            const float error = (wanted[c] - m_linear[3 * index + static_cast<std::size_t>(c)]) * m_options.amount;
            here[3 * static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + ahead) + static_cast<std::size_t>(c)] += error * 7 / 16;
            below[3 * static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) - ahead) + static_cast<std::size_t>(c)] += error * 3 / 16;
            below[3 * at + static_cast<std::size_t>(c)] += error * 5 / 16;
            below[3 * static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + ahead) + static_cast<std::size_t>(c)] += error * 1 / 16;
        }
    }
    // What was gathered for the row below becomes the next row's own error. A refused row leaves
    // before this, but the file is given up then and Begin starts afresh.
    std::swap(here, below);
    return true;
}

// Rules passed in empty are made from this picture's palette and stay with the caller, so the
// files read after it are matched to the first one's colours. `name` and `options` count only at
// that moment; rules that exist keep their own. On false, `error` and the report's error have the
// same text.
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

// Reads a single picture, with rules that live only for this call. A null target means the file's
// own palette. The notes are dropped with the report; only the reason for a failure reaches the
// caller.
bool ReadIndexedPng(std::span<const std::uint8_t> file, const Palette* target, const PngLimits& limits,
                    IndexedImage& image, std::string& error, ColourOptions options) {
    std::optional<CColourRules> rules;
    if (target) rules.emplace(*target, kPaletteEntries, "the palette", false, options);
    ColourReport report;
    return ReadWithRules(file, limits, rules, "the file", options, image, report, error);
}

}  // namespace picture
