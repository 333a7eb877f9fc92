#pragma once
// A sheet: equal cells side by side in one picture, `columns` to a row, left to right and
// top to bottom. An export pastes images into one, an import and zelview's paste cut them out,
// and zelview's copy pastes a selection into a sheet one image high.
#include <cstdint>
#include <cstring>
#include <span>

namespace convert {

class CSheet {
public:
    CSheet(std::uint64_t columns, std::uint32_t cellWidth, std::uint32_t cellHeight)
        : m_columns(columns), m_cellWidth(cellWidth), m_cellHeight(cellHeight) {}

    std::uint64_t Columns() const { return m_columns; }
    // The width of a sheet of these cells, in pixels.
    std::uint64_t Width() const { return m_columns * m_cellWidth; }

    // Cell k of `sheet` (Width() pixels a row) from `cell` (cellWidth x cellHeight pixels), and
    // back. The caller sizes both: cell k lies within the sheet.
    void Paste(std::span<std::uint8_t> sheet, std::uint64_t k, std::span<const std::uint8_t> cell) const {
        for (std::uint32_t y = 0; y < m_cellHeight; ++y)
            std::memcpy(&sheet[Offset(k, y)], &cell[std::size_t{y} * m_cellWidth], m_cellWidth);
    }
    void Cut(std::span<const std::uint8_t> sheet, std::uint64_t k, std::span<std::uint8_t> cell) const {
        for (std::uint32_t y = 0; y < m_cellHeight; ++y)
            std::memcpy(&cell[std::size_t{y} * m_cellWidth], &sheet[Offset(k, y)], m_cellWidth);
    }

private:
    std::size_t Offset(std::uint64_t k, std::uint32_t y) const {
        const std::uint64_t x0 = (k % m_columns) * m_cellWidth, y0 = (k / m_columns) * m_cellHeight;
        return static_cast<std::size_t>((y0 + y) * Width() + x0);
    }

    std::uint64_t m_columns;
    std::uint32_t m_cellWidth, m_cellHeight;
};

}  // namespace convert
