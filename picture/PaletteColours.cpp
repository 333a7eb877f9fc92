/*
 * Tells whether a palette has an entry that isn't fully opaque and whether two palettes match,
 * looking only at entries below count.
 */
#include "picture/PaletteColours.h"

#include <algorithm>

namespace picture {

bool PaletteColours::HasAlpha() const {
    return std::any_of(alpha.begin(), alpha.begin() + static_cast<std::ptrdiff_t>(count), [](std::uint8_t a) { return a != 0xFF; });
}

bool PaletteColours::SameAs(const PaletteColours& other) const {
    const auto n = static_cast<std::ptrdiff_t>(count);
    // The counts are compared first, so that n holds for both sides.
    return count == other.count && std::equal(colours.begin(), colours.begin() + 3 * n, other.colours.begin()) &&
           std::equal(alpha.begin(), alpha.begin() + n, other.alpha.begin());
}

}  // namespace picture
