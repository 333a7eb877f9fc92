/*
 * Turns 8-bit sRGB into linear light by table and back by formula, and takes linear light to OKLab
 * with the header's two matrices and CubeRoot. A caller holding bytes runs LinearFromSrgb on each
 * channel, then OklabFromLinear on the three.
 */
#include "picture/Oklab.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace picture {

namespace {
// The 256 values of sRGB's transfer function, once.
const std::array<float, 256>& LinearTable() {
    // Filled on the first call; C++ runs a local static's initializer once even if several threads
    // arrive together.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}
}  // namespace

float LinearFromSrgb(std::uint8_t value) { return LinearTable()[value]; }

std::uint8_t SrgbFromLinear(float linear) {
    // Out-of-range light has to be clamped before the cast to a byte, where 276 would wrap to 20.
    const double c = std::clamp(static_cast<double>(linear), 0.0, 1.0);
    const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255.0));
}

void OklabFromLinear(const float linear[3], float lab[3]) {
    float root[3];
    // All three roots are taken before lab is written, so linear and lab may be the same array.
    for (int row = 0; row < 3; ++row)
        root[row] = CubeRoot(kToCone[row][0] * linear[0] + kToCone[row][1] * linear[1] + kToCone[row][2] * linear[2]);
    for (int row = 0; row < 3; ++row) lab[row] = kToLab[row][0] * root[0] + kToLab[row][1] * root[1] + kToLab[row][2] * root[2];
}

}  // namespace picture
