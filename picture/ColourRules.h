#pragma once
// What index each pixel of an incoming picture becomes. Banks hold indices, and what the
// user saw is colours: a file's stored index is trusted only where the file's own palette
// gives it the colour the target palette has there; otherwise the colour decides.
//
//   - Fast path: every index the file uses has the target's colour at that index (and no
//     opaque pixel is index 0 in a file with transparency): the indices as stored.
//   - By colour: each used colour goes to the lowest index of the target that has it. In a
//     file with transparency, a see-through pixel is index 0 and an opaque one never is: it
//     takes the lowest other index with its colour, or is refused. In a file without any,
//     entry 0's colour is index 0, the background as it was drawn.
//   - Remap (asked for): a colour the target lacks goes to its nearest target colour by
//     Euclidean distance in OKLab, over indices 1 ... 255 but the reserved ones (NearestColour.h
//     finds it); alpha below 128 is index 0, the rest opaque. Dithering adds either
//     Floyd-Steinberg error diffusion in linear light, serpentine, or an ordered dither: each
//     colour's mix of 64 palette entries (each chosen for the colour plus the error of those
//     before it, in linear light) ordered by lightness, of which an 8 x 8 Bayer matrix picks
//     one by the pixel's place, so that a colour gives the same pattern wherever it stands. The
//     amount scales the error either passes on. A pixel whose colour is in the target never
//     moves: it takes no diffused error and passes none on.
//   - Reserved indices: remap and dither never give them. An exact colour takes one only
//     when no other index but 0 has the colour, and the file's notes say so.
//
// Import, the sheet import and zelview share these rules. Each file's result says how its
// indices were obtained and what to tell the user; a refusal names a pixel, its colour and
// the reason.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/IndexedImage.h"
#include "picture/NearestColour.h"
#include "picture/Oklab.h"
#include "picture/Palette.h"
#include "picture/Png.h"

namespace picture {

enum class Dither { kNone, kOrdered, kFloydSteinberg };

struct ColourOptions {
    bool remap = false;                     // bring colours the target lacks onto their nearest
    Dither dither = Dither::kNone;          // with remap
    float amount = 1.0f;                    // of the dither's error, 0 ... 1
    std::bitset<kPaletteEntries> reserved;  // indices that remap and dither never give
};

// A dither by its word as a user types it: "ordered", "fs" or "none".
std::optional<Dither> ParseDither(const std::string& word);
// A dither's amount as a user types it: a decimal from 0 to 1.
std::optional<float> ParseAmount(const std::string& text);
// A list of indices and ranges of them as a user types it, "240-255,7"; nothing, with `why`,
// for any other text.
std::optional<std::bitset<kPaletteEntries>> ParseIndexList(const std::string& text, std::string& why);
// Numbers as the notes list them: "3", "3 and 7", "3, 5 and 7".
std::string NumberList(const std::vector<std::size_t>& numbers);
// A list of indices written back, in ranges ("7,240-255").
std::string IndexListText(const std::bitset<kPaletteEntries>& indices);

// Remap, with `dither`.
inline ColourOptions RemapOptions(Dither dither = Dither::kNone) {
    ColourOptions options;
    options.remap = true;
    options.dither = dither;
    return options;
}

enum class IndexSource { kStored, kByColour, kRemapped };

// What a refusal is, so that each caller can word it (and say which option would take it).
enum class Refused {
    kNone,
    kFile,               // the file itself (its bytes, its kind): `error` says what
    kNeedsPalette,       // colours with no palette to hold them against
    kPastPalette,        // a pixel's index past the file's palette
    kPartlyTransparent,  // a pixel neither opaque nor see-through
    kOnlyBackground,     // an opaque pixel whose colour only index 0 has
    kNotInPalette,       // a pixel whose colour the target lacks
};

struct ColourReport {
    IndexSource how = IndexSource::kStored;
    std::vector<std::string> notes;  // what happened, for the user (without the file's name)
    std::string error;               // why the file is refused: the facts, naming no option
    Refused refused = Refused::kNone;
    std::uint32_t x = 0, y = 0;      // the pixel a refusal of a pixel names
    std::uint32_t colour = 0;        // its colour: 0xRRGGBB, or 0xRRGGBBAA when partly transparent
    std::string ownPalette;          // a refusal against a file's own colours: that file's name
    bool remapping = false;          // the rules that refused were remapping already
    std::uint64_t moved = 0;         // pixels remapped to a colour other than their own
    double largest = 0;              // the largest OKLab distance of such a move
};

class CColourRules {
public:
    // The target: the first `entries` colours of `colours`. `name` is how notes and refusals
    // name it ("game.pal"); `own` says it is the first file's own palette, which a refusal
    // then names (`ColourReport::ownPalette`).
    CColourRules(const Palette& colours, std::size_t entries, std::string name, bool own, ColourOptions options);

    // The target that an indexed picture's own colours make; nothing, with the refusal in
    // `report`, for a colour file, which has none.
    static std::optional<CColourRules> OwnColours(const PngPicture& picture, const std::string& name,
                                                  ColourOptions options, ColourReport& report);

    // The indices of `picture` into `image`; false with `report.error` when it is refused.
    // Remapped colours are remembered, so that a series pays for each nearest search once.
    bool GiveIndices(const PngPicture& picture, IndexedImage& image, ColourReport& report);

    // The same a row at a time, for a picture too large to hold (the same indices, notes and
    // refusals): Begin with what the file is (`header`: its samples need not be there, its
    // transparency must be the whole file's) and, for an indexed file, the indices its
    // pixels use; then Row for each row in order (false, with the refusal, at the first
    // refused pixel); then End, which adds the notes that sum up the file.
    bool Begin(const PngPicture& header, const std::array<bool, kPaletteEntries>& used, ColourReport& report);
    bool Row(std::uint32_t y, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out, ColourReport& report);
    void End(ColourReport& report);

    const std::string& Name() const { return m_name; }

private:
    struct Match {
        std::uint8_t lowest = 0;         // the lowest index with the colour
        std::uint8_t lowestOpaque = 0;   // the lowest other than 0, when `others`
        std::uint8_t lowestFree = 0;     // the lowest other than 0 not reserved (0: none)
        bool others = false;             // an index other than 0 has it
        bool several = false;            // more than one index has it
    };
    using Nearest = CNearestColour::Found;
    // How an opaque colour is given an index; false with `why` when it cannot be.
    enum class Verdict { kExact, kMoved, kOnlyBackground, kMissing };
    Verdict Resolve(std::uint32_t rgb, bool transparency, std::uint8_t& index, ColourReport& report);
    float m_lastMove = 0;  // the OKLab distance of the last colour Resolve moved
    Nearest NearestOf(std::uint32_t rgb);
    std::uint8_t NearestLinear(const float linear[3]);
    std::uint8_t OrderedIndex(std::uint32_t rgb, std::size_t x, std::size_t y);
    bool Noteworthy(std::uint32_t rgb, std::uint8_t index) const;
    void NoteExact(std::uint32_t rgb, std::uint8_t index, ColourReport& report);
    bool ByColourRow(std::uint32_t y, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out, ColourReport& report);
    void StartDither(std::size_t width);
    bool DitherRow(std::uint32_t y, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out, ColourReport& report);
    bool Refuse(ColourReport& report, std::uint32_t x, std::uint32_t y, Refused kind, std::uint32_t colour,
                const std::string& what) const;
    std::string DuplicateNote(std::uint32_t rgb, std::uint8_t taken) const;

    // What Begin decided for the file whose rows come, and what the rows carry along.
    enum class RowMode { kStored, kMapped, kDitherIndexed, kByColour, kDitherColours };
    struct RowState {
        RowMode mode = RowMode::kStored;
        std::size_t width = 0;
        std::size_t entries = 0;  // of the file's own palette
        bool transparency = false;
        Palette colours{};
        std::array<std::uint8_t, kPaletteEntries> alpha{};
        // An indexed file's entries: their index, or why they are refused, and whether moved.
        std::array<std::uint8_t, kPaletteEntries> map{};
        std::array<Refused, kPaletteEntries> refusedAs{};
        std::array<std::uint32_t, kPaletteEntries> refusedColour{};
        std::array<bool, kPaletteEntries> moved{};
        std::array<float, kPaletteEntries> distance{};  // of a moved entry
        std::vector<std::size_t> clear;  // see-through entries other than 0
        std::size_t matched = 0;
        bool renumbered = false;
        std::vector<std::uint32_t> noted;  // colours whose duplicate or reserved note was given
        std::vector<std::uint8_t> rgba;    // an indexed row as colours, for the dither
        std::vector<float> here, below;    // the dither's two rows of error
    };
    RowState m_rows;

    Palette m_colours;
    std::size_t m_entries;
    std::string m_name;
    bool m_own;
    ColourOptions m_options;
    struct Exact {
        std::uint32_t key = 0;  // rgb + 1; 0: empty
        Match match;
    };
    static constexpr unsigned kExactBits = 10;
    std::vector<Exact> m_exact;
    const Match* FindExact(std::uint32_t rgb) const;
    Match& AddExact(std::uint32_t rgb, bool& fresh);
    // Which entries of the last indexed file's palette keep their stored index (a series
    // mostly repeats one palette, so this is worked out once for it).
    struct Agreement {
        bool valid = false;
        Palette colours{};
        std::array<std::uint8_t, kPaletteEntries> alpha{};
        std::size_t entries = 0;
        bool transparency = false;
        std::array<std::uint8_t, kPaletteEntries> differs{};  // 1: an entry whose index cannot stay
        bool all = false;                                     // every entry keeps its index
    };
    const Agreement& AgreementOf(const PngPicture& picture);
    Agreement m_agreement;
    // The colours of colour files as resolved, in a table indexed by a hash of the colour
    // (and whether the file has transparency, which the verdict depends on).
    struct Resolved {
        std::uint32_t key = 0;  // (rgb << 1 | transparency) + 1; 0: empty
        std::uint8_t index = 0;
        Verdict verdict = Verdict::kMissing;
        bool noteworthy = false;  // an exact colour whose notes each file repeats
        float distance = 0;
    };
    static constexpr unsigned kResolvedBits = 12;
    std::vector<Resolved> m_resolved;
    std::vector<float> m_lab;     // each entry's OKLab L, a, b
    std::vector<float> m_linear;  // each entry's linear red, green, blue
    std::optional<CNearestColour> m_search;
    // The ordered dither's entries for a colour, by lightness, in a table indexed by a hash.
    struct Ordered {
        std::uint32_t key = 0;  // rgb + 1; 0: empty
        std::array<std::uint8_t, 64> entries{};
    };
    static constexpr unsigned kOrderedBits = 10;
    std::vector<Ordered> m_ordered;
};

// One file's bytes through the reader and the rules: against `rules`, or, when it holds none,
// the file's own colours (named `name`), which it then holds. False, with `error`, when the
// file is refused; `report` has its notes, or what the refusal is.
bool ReadWithRules(std::span<const std::uint8_t> file, const PngLimits& limits, std::optional<CColourRules>& rules,
                   const std::string& name, ColourOptions options, IndexedImage& image, ColourReport& report,
                   std::string& error);

// One file through the reader and the rules against `target`, or its own colours when
// there is none (notes dropped): what a single-file import gives.
bool ReadIndexedPng(std::span<const std::uint8_t> file, const Palette* target, const PngLimits& limits,
                    IndexedImage& image, std::string& error, ColourOptions options = {});

}  // namespace picture
