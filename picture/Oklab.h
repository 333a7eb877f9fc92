#pragma once
// The colour science the colour rules and the nearest search share: sRGB to linear light, and
// linear light to Björn Ottosson's OKLab (a cone response, its cube root, then L, a, b).
#include <bit>
#include <cstdint>

namespace picture {

// Linear light to cone response: every coefficient positive, so each response rises with
// every channel.
inline constexpr float kToCone[3][3] = {{0.4122214708f, 0.5363325363f, 0.0514459929f},
                                        {0.2119034982f, 0.6806995451f, 0.1073969566f},
                                        {0.0883024619f, 0.2817188376f, 0.6299787005f}};
// Cube-rooted cone response to L, a, b.
inline constexpr float kToLab[3][3] = {{0.2104542553f, 0.7936177850f, -0.0040720468f},
                                       {1.9779984951f, -2.4285922050f, 0.4505937099f},
                                       {0.0259040371f, 0.7827717662f, -0.8086757660f}};

// sRGB's transfer function, from a table of its 256 values.
float LinearFromSrgb(std::uint8_t value);
// Its inverse, rounded to the nearest 8-bit value (linear light clamped to 0 ... 1).
std::uint8_t SrgbFromLinear(float linear);
// A cube root to within a unit or two of the last place, for cone responses (0 ... about 1).
// x is m 2^(3q + r) with m in [1, 2), so its root is cbrt(m) cbrt(2^r) 2^q; a quadratic through
// three points gives cbrt(m) to 9e-4, and one of Halley's steps, which triples the digits, the
// rest (the library's cbrtf takes several times as long, and the nearest search asks for three
// a colour).
inline float CubeRoot(float x) {
    if (!(x >= 1e-30f)) return 0.0f;
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int e = static_cast<int>(bits >> 23) - 127;
    const int q = (e + 300) / 3 - 100;  // floor(e / 3)
    const int r = e - 3 * q;
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    constexpr float kRootOfTwoTo[3] = {1.0f, 1.25992105f, 1.58740105f};
    const float scale = std::bit_cast<float>(static_cast<std::uint32_t>(q + 127) << 23);
    const float y = (0.625687227f + (0.433560592f - 0.0583617208f * m) * m) * kRootOfTwoTo[r] * scale;
    const float y3 = y * y * y;
    return y * (y3 + 2 * x) / (2 * y3 + x);
}
void OklabFromLinear(const float linear[3], float lab[3]);

}  // namespace picture
