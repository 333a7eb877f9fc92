#pragma once
// The row kernels built for AVX-512 (F and BW, with BMI2), taken at run time where the
// processor has it. One instruction gives the mask of non-zero bytes of 64 pixels, which
// the AVX2 build makes of two compares, two moves to general registers and a shift; on
// sprite rows of 1024 pixels the encoder spends most of its time in those masks. A row of
// up to 64 pixels is one load (masked, unless the row is exactly 64 wide), and its span one
// masked load and store, with no branch on the span's length (the lengths of a sprite's
// rows vary, and every branch on them is a guess). The same bytes as the other builds.
#include <cstddef>
#include <cstdint>
#include <span>

namespace zel::detail {

// True once the program has started on a processor with AVX-512 F and BW (and the operating
// system's support for their registers), BMI1, BMI2 and LZCNT. Constant from then on.
extern const bool g_avx512Kernels;

// EncodeRow and DecodeRecords of the AVX-512 build, for rows of any width; only to be called
// when g_avx512Kernels. Rows of up to 64 pixels take one masked load and store each: the
// decoder stores each such row once, where the other builds clear it and then copy the
// span. DecodeRecords takes this build for those rows only; wider ones go to the AVX2 build.
std::size_t EncodeRowAvx512(const std::uint8_t* row, std::size_t width, std::uint8_t* out);
bool DecodeRecordsAvx512(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                         std::span<std::uint8_t> out);

}  // namespace zel::detail
