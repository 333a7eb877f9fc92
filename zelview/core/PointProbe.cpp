/*
 * Decides how much of an image the cell cache must decode to answer for one pixel. ProbedWhole
 * settles it from the cell size alone, Probe fetches a cell for its fault and stored size, and
 * IndexAt reads a pixel once that cell is faultless. PointWords gathers these answers and formats
 * them.
 */
#include "zelview/core/PointProbe.h"

#include "zelview/core/StatusWords.h"

namespace zelview {

// The width is widened first so the product cannot wrap at 32 bits. The limit itself counts as
// whole: 2048 x 2048 is, 2049 x 2048 is not.
bool ProbedWhole(const CDocument& doc) { return std::uint64_t{doc.CellWidth()} * doc.CellHeight() <= kWholeCellPixels; }

const Cell& Probe(CCellCache& cache, const CDocument& doc, std::uint64_t k) {
    return cache.Get(doc, k, ProbedWhole(doc) ? std::nullopt : std::optional<CellView>(CellView{0, 0, 1, 1, 1, 1}));
}

std::optional<unsigned> IndexAt(CCellCache& cache, const CDocument& doc, std::uint64_t k, std::uint32_t x, std::uint32_t y) {
    if (x >= doc.CellWidth() || y >= doc.CellHeight() || !Probe(cache, doc, k).fault.empty()) return std::nullopt;
    const bool whole = ProbedWhole(doc);
    const Cell& cell = whole ? cache.Get(doc, k) : cache.Get(doc, k, CellView{x, y, 1, 1, 1, 1});
    // A one-pixel view holds its pixel at place 0, while a whole cell is row by row: (1, 2) at
    // width 4 is place 9.
    const std::size_t i = whole ? std::size_t{y} * doc.CellWidth() + x : 0;
    if (!cell.fault.empty() || i >= cell.pixels.size()) return std::nullopt;
    return cell.pixels[i];
}

std::string PointWords(CCellCache& cache, const CDocument& doc, const GridPoint& point, const picture::Palette& shown) {
    // Copies: asking the cache for another view may let this one go.
    const std::string fault = Probe(cache, doc, point.cell).fault;
    const std::uint64_t stored = doc.GetKind() == Kind::Bank ? Probe(cache, doc, point.cell).storedBytes : 0;
    const auto index = fault.empty() ? IndexAt(cache, doc, point.cell, point.x, point.y) : std::nullopt;
    return PointText(doc, point, fault, stored, index, shown);
}

}  // namespace zelview
