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
// bound from above can be nearest. A cell's list is made when a colour first falls into it,
// from the list of the cell of 16 x 16 x 16 around it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace picture {

class CNearestColour {
public:
    // `lab`: each palette entry's L, a, b; `allowed`: the entries that may be given, ascending.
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
    struct Cells {
        unsigned bits;                      // the side of a cell: 1 << bits sRGB values
        std::vector<std::uint32_t> at;      // per cell: 1 + the start of its list in m_lists, or 0
    };
    std::uint32_t ListOf(Cells& cells, std::uint32_t rgb, std::span<const std::uint8_t> from);
    std::span<const std::uint8_t> List(std::uint32_t at) const;
    Found Among(std::span<const std::uint8_t> list, const float lab[3]) const;

    std::span<const float> m_lab;
    std::vector<std::uint8_t> m_allowed;
    // Cells of 16 and of 8 colours a side; the second level's lists made from the first's.
    std::array<Cells, 2> m_levels{Cells{4, {}}, Cells{3, {}}};
    std::vector<std::uint8_t> m_lists;  // each list: its length, then its entries
};

}  // namespace picture
