#include "picture/Oklab.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace picture {

namespace {
// The 256 values of sRGB's transfer function, once.
const std::array<float, 256>& LinearTable() {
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
    const double c = std::clamp(static_cast<double>(linear), 0.0, 1.0);
    const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255.0));
}

// x is m 2^(3q + r) with m in [1, 2), so its root is cbrt(m) cbrt(2^r) 2^q; a quadratic through
// three points gives cbrt(m) to 9e-4, and one of Halley's steps, which triples the digits, the
// rest (the library's cbrtf takes several times as long, and the nearest search asks for three
// a colour).
float CubeRoot(float x) {
    if (!(x >= 1e-30f)) return 0.0f;
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int e = static_cast<int>(bits >> 23) - 127;
    const int q = (e + 300) / 3 - 100;  // floor(e / 3)
    const int r = e - 3 * q;
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    static constexpr float kRootOfTwoTo[3] = {1.0f, 1.25992105f, 1.58740105f};
    const float scale = std::bit_cast<float>(static_cast<std::uint32_t>(q + 127) << 23);
    const float y = (0.625687227f + (0.433560592f - 0.0583617208f * m) * m) * kRootOfTwoTo[r] * scale;
    const float y3 = y * y * y;
    return y * (y3 + 2 * x) / (2 * y3 + x);
}

void OklabFromLinear(const float linear[3], float lab[3]) {
    float root[3];
    for (int row = 0; row < 3; ++row)
        root[row] = CubeRoot(kToCone[row][0] * linear[0] + kToCone[row][1] * linear[1] + kToCone[row][2] * linear[2]);
    for (int row = 0; row < 3; ++row) lab[row] = kToLab[row][0] * root[0] + kToLab[row][1] * root[1] + kToLab[row][2] * root[2];
}

}  // namespace picture
