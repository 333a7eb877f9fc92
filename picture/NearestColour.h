#pragma once
// The nearest palette colour in OKLab, found fast and found exactly: the same index the plain
// search gives (each allowed entry in turn, the first of the least squared distance).
//
// The sRGB cube is cut into cells of 8 x 8 x 8 colours. sRGB to linear light and linear light
// to cone response rise with every channel, and so does the cube root: a cell's cube-rooted
// responses lie in a box, which OKLab's last step (linear) turns into a parallelepiped. A
// colour of the cell is then no farther from an entry than the parallelepiped's farthest
// corner (a distance is convex), and no nearer than the entry's distance to the box around it
// in OKLab or to any of the box's slabs; only the entries that bound from below beats the least
// bound from above can be nearest, and of those not one that another entry is nearer than at
// every corner. A cell's list is made when a colour first falls into it, from the list of the
// cell of 16 x 16 x 16 around it. A list is scanned four entries at a time where the processor
// has SSE2, each lane the plain search's own steps.
//
// Copies of a search share the cells' lists, and may run in several threads at once: a list
// is made outside any lock and kept under one, and a cell shows it only once it is whole.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace picture {

class CNearestColour {
public:
    // `lab`: each palette entry's L, a, b (copied); `allowed`: the entries that may be given,
    // ascending.
    CNearestColour(std::span<const float> lab, std::vector<std::uint8_t> allowed);

    struct Found {
        std::uint8_t index = 0;
        float distance = 0;  // in OKLab
    };
    bool Empty() const { return m_allowed.empty(); }
    // The nearest allowed entry to an sRGB colour 0xRRGGBB (Empty: not to be asked).
    Found Of(std::uint32_t rgb);
    // The plain search, over every allowed entry, for a colour's L, a, b.
    Found Plain(const float lab[3]) const;

private:
    // A list: its length, then its entries, ascending.
    using List = const std::uint8_t*;
    struct Cells {
        Cells(unsigned b) : bits(b), at(std::size_t{1} << (3 * (8 - b))) {}
        unsigned bits;                      // the side of a cell: 1 << bits sRGB values
        std::vector<std::atomic<List>> at;  // per cell: its list, or none yet
        std::size_t CellOf(std::uint32_t rgb) const;
    };
    // The lists of cells of 16 and of 8 colours a side, the second level's made from the
    // first's, and where they are kept (blocks that never move).
    struct Store {
        std::array<Cells, 2> levels{Cells{4}, Cells{3}};
        std::mutex keeping;
        std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
        std::size_t used = 0;  // of the last block
    };
    List ListOf(Cells& cells, std::uint32_t rgb, std::span<const std::uint8_t> from);
    List Keep(Cells& cells, std::size_t cell, std::span<const std::uint8_t> list);
    Found Among(std::span<const std::uint8_t> list, const float lab[3]) const;

    std::vector<float> m_lab;
    struct alignas(16) Point {
        float v[4] = {0, 0, 0, 0};  // L, a, b, and nothing: an entry in one load
    };
    std::vector<Point> m_points;
    std::vector<Point> m_along;  // each entry along the normals of the cone box's slabs
    std::vector<std::uint8_t> m_allowed;
    std::shared_ptr<Store> m_store;
};

}  // namespace picture
