/*
 * Reads, checks and writes lists of palette ranges that rotate at a given rate, and turns them
 * into the frames of one full cycle. Text goes through ParseCycleRanges, which checks only its
 * form, and then CycleProblem, which must find nothing wrong before the ranges reach StepDelay,
 * CycledPalette or CycleFrames. Times are in hundredths of a second.
 */
#include "picture/ColourCycle.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "picture/Decimal.h"

namespace picture {

std::optional<std::vector<CycleRange>> ParseCycleRanges(const std::string& text, std::string& why) {
    std::vector<CycleRange> ranges;
    std::size_t start = 0;
    // The test is <= so that an empty text, or the nothing after a final comma, is still read as a
    // part and refused. After the last part `start` is size + 1, which ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        const std::size_t dash = part.find('-'), colon = part.find(':');
        std::optional<unsigned> lo, hi, rate;
        bool back = false;
        if (dash != std::string::npos && colon != std::string::npos && dash < colon) {
            lo = ParseDecimal(std::string_view(part).substr(0, dash), 3);
            hi = ParseDecimal(std::string_view(part).substr(dash + 1, colon - dash - 1), 3);
            const std::string_view r = std::string_view(part).substr(colon + 1);
            // The sign is taken off first, as the number is parsed unsigned. In "16-31:-8" the
            // first dash is at 2 and the colon at 5, which leaves "-8" as the rate.
            back = !r.empty() && r[0] == '-';
            rate = ParseDecimal(back ? r.substr(1) : r, 4);
        }
        if (!lo || !hi || !rate || *lo > 255 || *hi > 255) {
            why = "\"" + part + "\" is not a range of entries with its rate (16-31:8, or 16-31:-8 the other way)";
            return std::nullopt;
        }
        ranges.push_back({static_cast<std::uint8_t>(*lo), static_cast<std::uint8_t>(*hi),
                          back ? -static_cast<int>(*rate) : static_cast<int>(*rate)});
        start = end + 1;
    }
    return ranges;
}

std::string CycleRangesText(const std::vector<CycleRange>& ranges) {
    std::string text;
    for (const CycleRange& r : ranges)
        text += (text.empty() ? "" : ",") + std::to_string(r.lo) + "-" + std::to_string(r.hi) + ":" + std::to_string(r.rate);
    return text;
}

std::string CycleProblem(const std::vector<CycleRange>& ranges) {
    if (ranges.empty()) return "no range to cycle";
    const auto name = [](const CycleRange& r) { return std::to_string(r.lo) + "-" + std::to_string(r.hi); };
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const CycleRange& r = ranges[k];
        if (r.hi <= r.lo) return "range " + name(r) + " holds no two entries to cycle";
        if (r.rate == 0 || std::abs(r.rate) > kMaxCycleRate)
            return "range " + name(r) + ": a rate of " + std::to_string(r.rate) + " steps a second; give 1 to 100, or -1 to -100";
        // Both ends belong to a range, so 16-31 and 31-40 overlap at 31. Were that let through,
        // CycledPalette would write the shared entry twice and the later range would win.
        for (std::size_t j = 0; j < k; ++j)
            if (!(ranges[j].hi < r.lo || r.hi < ranges[j].lo)) return "ranges " + name(ranges[j]) + " and " + name(r) + " overlap";
    }
    return {};
}

// The time of one step, 100 / rate rounded to the nearest: rate 8 gives (100 + 4) / 8 = 13, rate
// 60 gives 130 / 60 = 2. A rate of 0 would divide by zero.
std::uint32_t StepDelay(const CycleRange& range) {
    const auto rate = static_cast<std::uint32_t>(std::abs(range.rate));
    return std::max<std::uint32_t>(1, (100 + rate / 2) / rate);
}

// Colours are read from `palette` and written to `out`, so no entry is overwritten before it has
// been moved.
Palette CycledPalette(const Palette& palette, const std::vector<CycleRange>& ranges, std::uint64_t elapsed) {
    Palette out = palette;
    for (const CycleRange& r : ranges) {
        const std::size_t length = std::size_t{r.hi} - r.lo + 1;
        const std::size_t steps = (elapsed / StepDelay(r)) % length;
        // Forward: entry lo + (j + steps) % length shows the colour of entry lo + j.
        for (std::size_t j = 0; j < length; ++j) {
            // Backwards, `length` is added before `steps` is taken away to keep the unsigned value
            // from wrapping. In range 16-18 after one step, 16's colour shows at 17 going forward
            // and at 18 going back.
            const std::size_t to = r.rate > 0 ? (j + steps) % length : (j + length - steps) % length;
            std::copy_n(&palette[3 * (r.lo + j)], 3, &out[3 * (r.lo + to)]);
        }
    }
    return out;
}

std::optional<std::vector<CycleFrame>> CycleFrames(const Palette& palette, const std::vector<CycleRange>& ranges,
                                                   std::uint64_t& needed) {
    // Back at the start when every range is: the least common multiple of their turns.
    std::uint64_t period = 1;
    for (const CycleRange& r : ranges) {
        // Range 16-31 at rate 8 turns in 13 * 16 = 208; with a four-entry range at rate 10, which
        // turns in 40, the whole repeats after 1040. Leaving the loop early also keeps the
        // multiple from outgrowing 64 bits.
        period = std::lcm(period, std::uint64_t{StepDelay(r)} * (std::uint64_t{r.hi} - r.lo + 1));
        if (period > 100 * 60 * 60) break;  // an hour: past any frame limit
    }
    // A cycle that takes longer than this is counted no further: it has too many frames.
    constexpr std::uint64_t kLongest = 100 * 60 * 60;
    needed = 0;
    if (period > kLongest) {
        std::uint32_t fastest = StepDelay(ranges.front());
        for (const CycleRange& r : ranges) fastest = std::min(fastest, StepDelay(r));
        // Counts the steps of the fastest range alone, over the period reached when the loop
        // stopped, so the figure is a lower bound.
        needed = period / fastest;
        return std::nullopt;
    }
    // A frame at each step of any range.
    std::vector<std::uint64_t> times;
    for (std::uint64_t t = 0; t < period; ++t) {
        const bool step = t == 0 || std::any_of(ranges.begin(), ranges.end(), [t](const CycleRange& r) { return t % StepDelay(r) == 0; });
        if (!step) continue;
        if (++needed > kMaxCycleFrames) {
            // Count on, to say how many it would take.
            for (++t; t < period; ++t)
                if (std::any_of(ranges.begin(), ranges.end(), [t](const CycleRange& r) { return t % StepDelay(r) == 0; })) ++needed;
            return std::nullopt;
        }
        times.push_back(t);
    }
    std::vector<CycleFrame> frames;
    for (std::size_t k = 0; k < times.size(); ++k) {
        // The last frame lasts until the cycle starts again: with a period of 208 and steps of 13
        // it begins at 195 and stays 13.
        const std::uint64_t next = k + 1 < times.size() ? times[k + 1] : period;
        frames.push_back({CycledPalette(palette, ranges, times[k]), static_cast<std::uint32_t>(next - times[k])});
    }
    return frames;
}

}  // namespace picture
