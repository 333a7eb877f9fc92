/*
 * Turns the time run so far into a step for each range, and that time into the palette shown. New
 * ranges or a switch on or off set the time back to 0.
 */
#include "zelview/core/Cycling.h"

namespace zelview {

void CCycling::SetRanges(std::vector<picture::CycleRange> ranges) {
    m_ranges = std::move(ranges);
    m_elapsed = 0;
}

void CCycling::SetOn(bool on) {
    m_on = on;
    m_elapsed = 0;
}

std::vector<std::uint64_t> CCycling::Steps() const {
    std::vector<std::uint64_t> steps;
    // With lo 8, hi 11 and a delay of 10, 65 hundredths give 65 / 10 % 4 = step 2.
    for (const picture::CycleRange& r : m_ranges)
        steps.push_back(m_elapsed / picture::StepDelay(r) % (std::uint64_t{r.hi} - r.lo + 1));
    return steps;
}

bool CCycling::Advance(std::uint32_t cs) {
    if (!On()) return false;
    const auto before = Steps();
    m_elapsed += cs;
    return Steps() != before;
}

picture::Palette CCycling::Shown(const picture::Palette& palette) const {
    return On() ? picture::CycledPalette(palette, m_ranges, m_elapsed) : palette;
}

}  // namespace zelview
