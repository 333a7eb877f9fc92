#pragma once
// Colour cycling, as 8-bit games and the paint programs of their time do it: ranges of
// palette entries whose colours rotate by one entry at a rate of their own, while the
// pictures' indices stay as they are. The viewer shows it; the GIF export writes it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/Palette.h"

namespace picture {

// Entries lo ... hi; each step entry i takes the colour entry i - 1 had (hi's goes to lo), so
// the colours run towards the higher entries; a negative rate runs them back.
struct CycleRange {
    std::uint8_t lo = 0, hi = 0;
    int rate = 0;  // steps a second, -100 ... 100 but not 0
    bool operator==(const CycleRange&) const = default;
};

inline constexpr int kMaxCycleRate = 100;           // a step a hundredth of a second, GIF's finest delay
inline constexpr std::size_t kMaxCycleFrames = 4096;  // of a cycle written as a GIF

// Ranges as a user types them, "lo-hi:rate[,lo-hi:rate...]" (a negative rate cycles the other
// way); nothing, with `why`, for any other text. Whether they can cycle is CycleProblem's.
std::optional<std::vector<CycleRange>> ParseCycleRanges(const std::string& text, std::string& why);
// The same text of ranges.
std::string CycleRangesText(const std::vector<CycleRange>& ranges);

// Why the ranges can't cycle (a range of one entry, ranges that overlap, a rate of 0 or past
// the limit); empty when they can.
std::string CycleProblem(const std::vector<CycleRange>& ranges);

// The hundredths of a second between two steps of a range.
std::uint32_t StepDelay(const CycleRange& range);

// The palette after `elapsed` hundredths of a second of cycling.
Palette CycledPalette(const Palette& palette, const std::vector<CycleRange>& ranges, std::uint64_t elapsed);

// The cycle from its start until the palette is back where it began: each frame's palette
// and how long it stands, in hundredths of a second. Nothing, with the frames it would take
// in `needed`, when that is more than kMaxCycleFrames.
struct CycleFrame {
    Palette palette;
    std::uint32_t delay;
};
std::optional<std::vector<CycleFrame>> CycleFrames(const Palette& palette, const std::vector<CycleRange>& ranges,
                                                   std::uint64_t& needed);

}  // namespace picture
