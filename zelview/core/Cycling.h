#pragma once
// The palette shown cycling (picture/ColourCycle.h): its ranges, whether it is on, and how
// far it has run. The window's timer moves it on a hundredth of a second at a time and shows
// the palette it gives; the bank and the palette itself never change.
#include <cstdint>
#include <vector>

#include "picture/ColourCycle.h"
#include "picture/Palette.h"

namespace zelview {

class CCycling {
public:
    // Ranges that cycle together (picture::CycleProblem has nothing to say of them); the
    // cycle starts again.
    void SetRanges(std::vector<picture::CycleRange> ranges);
    const std::vector<picture::CycleRange>& Ranges() const { return m_ranges; }
    void SetOn(bool on);
    bool On() const { return m_on && !m_ranges.empty(); }
    // `cs` hundredths of a second later; true when the palette shown changed.
    bool Advance(std::uint32_t cs);
    // What `palette` looks like now.
    picture::Palette Shown(const picture::Palette& palette) const;

private:
    // The steps each range has taken: what the palette shown depends on.
    std::vector<std::uint64_t> Steps() const;

    std::vector<picture::CycleRange> m_ranges;
    bool m_on = false;
    std::uint64_t m_elapsed = 0;
};

}  // namespace zelview
