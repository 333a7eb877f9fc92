#pragma once
// The row kernels built for AVX2, taken at run time where the processor has it. The
// programs are built for the x86-64 baseline (SSE2), so they run anywhere; on most
// processors of the last decade the encoder's scans and the decoder's copies then move
// 32 bytes per instruction instead of 16. Both builds give the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

namespace zel::detail {

// True once the program has started on a processor with AVX2, BMI1 and LZCNT (and the
// build targets x86-64). Constant from then on.
extern const bool g_avx2Kernels;

// Rows the AVX2 build takes: for shorter rows the baseline scan is as fast, and the
// encoder's call would cost more than it saves.
inline constexpr std::size_t kAvx2EncodeAbove = 64;
inline constexpr std::size_t kAvx2DecodeFrom = 32;

// EncodeRow and DecodeRecords of the AVX2 build; only to be called when g_avx2Kernels.
std::size_t EncodeRowAvx2(const std::uint8_t* row, std::size_t width, std::uint8_t* out);
bool DecodeRecordsAvx2(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                       std::span<std::uint8_t> out);

}  // namespace zel::detail
