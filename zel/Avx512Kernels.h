#pragma once
// The row encoder's kernels built for AVX-512 (F and BW), taken at run time where the
// processor has it. One instruction gives the mask of non-zero bytes of 64 pixels, which
// the AVX2 build makes of two compares, two moves to general registers and a shift; on
// sprite rows of 1024 pixels the encoder spends most of its time in those masks. The same
// text as the other builds (zel/RowEncoder.h), the same bytes.
#include <cstddef>
#include <cstdint>

namespace zel::detail {

// True once the program has started on a processor with AVX-512 F and BW (and the operating
// system's support for their registers), BMI1 and LZCNT. Constant from then on.
extern const bool g_avx512Kernels;

// EncodeRow of the AVX-512 build, for rows longer than kAvx2EncodeAbove; only to be called
// when g_avx512Kernels.
std::size_t EncodeRowAvx512(const std::uint8_t* row, std::size_t width, std::uint8_t* out);

}  // namespace zel::detail
