#pragma once
// zelview.exe's Colour Cycling dialog: the ranges in a list with Add Range and Remove Range,
// the chosen range's From, To, Rate and Direction beside it, and whether the colours cycle.
// A set of ranges the palette can't cycle is named under them, and OK waits for a good one.
#include <windows.h>

#include <optional>
#include <vector>

#include "picture/ColourCycle.h"

namespace zelview::win32 {

struct CyclingChoice {
    std::vector<picture::CycleRange> ranges;
    bool on = true;
};

std::optional<CyclingChoice> AskCycling(HWND owner, const std::vector<picture::CycleRange>& ranges, bool on);

// Its controls' ids, for its tests.
inline constexpr int kCycleList = 100, kCycleFrom = 101, kCycleTo = 102, kCycleRate = 103, kCycleDirection = 104;
inline constexpr int kCycleAdd = 110, kCycleRemove = 111, kCycleOn = 112, kCycleProblem = 113;

}  // namespace zelview::win32
