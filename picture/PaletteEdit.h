#pragma once
// Edits of a palette's entries, which zelview's palette panel and `zeltool palette` and `sort`
// share: a colour set, entries moved or swapped (an order, with the table that brings a
// picture's indices along so that it looks the same), a range ramped between its two end
// entries in OKLab or sRGB, a range sorted by lightness, hue or use. Reserved entries never
// move and a ramp leaves them as they are; index 0, a bank's background, stays where it is
// whenever the picture is kept.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "picture/PaletteColours.h"

namespace picture {

using Reserved = std::bitset<kPaletteEntries>;
// How many pixels use each index.
using Usage = std::array<std::uint64_t, kPaletteEntries>;

// A new order of the entries: entry i of the palette after is entry from[i] of the one before.
struct EntryOrder {
    std::array<std::uint8_t, kPaletteEntries> from{};
    static EntryOrder Identity();
    bool IsIdentity() const;
    // The table that keeps a picture: an index of the palette before becomes this one.
    std::array<std::uint8_t, kPaletteEntries> IndexMap() const;
    bool operator==(const EntryOrder&) const = default;
};

// The palette's colours and alpha in `order` (the count and the rest as they are).
PaletteColours Reordered(const PaletteColours& palette, const EntryOrder& order);

// Entries lo ... hi (lo <= hi) taken out and put in again before entry `before` of the palette
// as it was (outside lo ... hi + 1, at most 256): a drag in the palette panel.
EntryOrder MoveOrder(std::size_t lo, std::size_t hi, std::size_t before);
EntryOrder SwapOrder(std::size_t a, std::size_t b);

// Why an order can't keep the picture: it moves index 0 (the background, which a bank
// doesn't store); empty when it can.
std::string KeepPictureRefusal(const EntryOrder& order);

// "#RRGGBB" (or "RRGGBB", either case) as three bytes; nothing when it isn't one.
std::optional<std::array<std::uint8_t, 3>> ParseHexColour(const std::string& text);
std::string HexColourText(const Palette& palette, std::size_t i);  // "#1a2b3c"

enum class RampSpace { kOklab, kSrgb };
// Entries lo + 1 ... hi - 1 made a gradient between entries lo and hi (lo < hi), the reserved
// ones left as they are; in OKLab, each step an equal part of the way in L, a and b, each
// colour back in sRGB rounded and clamped.
void Ramp(Palette& palette, std::size_t lo, std::size_t hi, RampSpace space, const Reserved& reserved);
// A colour in OKLab, from sRGB, and back (rounded to the nearest byte, clamped to the gamut).
std::array<float, 3> OklabOf(std::uint8_t r, std::uint8_t g, std::uint8_t b);
std::array<std::uint8_t, 3> SrgbOfOklab(const std::array<float, 3>& lab);

enum class SortKey { kLightness, kHue, kUse };
// The order that sorts entries lo ... hi: by OKLab lightness, darkest first; by hue (OKLab's
// angle, from red through yellow, green and blue; the grays first, darkest first); or by use,
// most pixels first. Ties keep their order, so that a sort done twice changes nothing. The
// reserved entries and index 0 stay where they are; the others take the places between them.
EntryOrder SortOrder(const Palette& palette, std::size_t lo, std::size_t hi, SortKey key, const Usage& usage,
                     const Reserved& reserved);
// The words a key is asked for by (lightness, hue, use), and back.
std::optional<SortKey> SortKeyOfWord(const std::string& word);

// Entries below `count` that have the colour of another entry below it.
Reserved SameColours(const Palette& palette, std::size_t count);

}  // namespace picture
