#pragma once
// What is under the pointer, read from the cell cache by one rule for both windows: an image
// of more than kWholeCellPixels pixels is never decoded whole for it (its records are checked
// through one sampled pixel, and the pixel under the pointer is read alone); a smaller one is
// decoded whole once and kept for the moves that follow.
#include <cstdint>
#include <optional>
#include <string>

#include "picture/Palette.h"
#include "zelview/core/CellCache.h"
#include "zelview/core/Grid.h"

namespace zelview {

inline constexpr std::uint64_t kWholeCellPixels = std::uint64_t{1} << 22;

// The document's images are decoded whole for what is under the pointer.
bool ProbedWhole(const CDocument& doc);
// Image k as the pointer's words need it: its fault and its stored bytes.
const Cell& Probe(CCellCache& cache, const CDocument& doc, std::uint64_t k);
// The index at pixel (x, y) of image k; nothing for a broken image or a pixel outside it.
std::optional<unsigned> IndexAt(CCellCache& cache, const CDocument& doc, std::uint64_t k, std::uint32_t x, std::uint32_t y);
// The status bar over `point`, the colour named as it is shown (`shown`: cycling included).
std::string PointWords(CCellCache& cache, const CDocument& doc, const GridPoint& point, const picture::Palette& shown);

}  // namespace zelview
