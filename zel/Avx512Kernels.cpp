#include "zel/Avx512Kernels.h"

#include "zel/RowEncoder.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "zel/CpuFeatures.h"

// As in zel/Avx2Kernels.cpp: only the functions marked ZEL_AVX512 use these instructions,
// and `flatten` puts the shared templates inside the marked entry point.
#define ZEL_AVX512 __attribute__((target("avx512f,avx512bw,bmi,lzcnt")))

namespace zel::detail {

namespace {

bool HasAvx512() {
    return HasBmiAndLzcnt() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

struct Avx512Kernels {
    ZEL_AVX512 static __m512i Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    ZEL_AVX512 static void Store(std::uint8_t* p, __m512i v) { _mm512_storeu_si512(p, v); }

    ZEL_AVX512 static std::uint64_t Mask64(const std::uint8_t* p) {
        const __m512i v = Load(p);
        return _cvtmask64_u64(_mm512_test_epi8_mask(v, v));
    }
    ZEL_AVX512 static bool Any64(const std::uint8_t* p) { return Mask64(p) != 0; }

    ZEL_AVX512 static std::size_t HighEnd(std::uint64_t mask) { return 64u - _lzcnt_u64(mask); }
    // Up to 64 bytes in one masked load and store (bytes outside the mask are neither read
    // nor written), up to 512 in straight-line 64-byte stores, the rest as the baseline.
    ZEL_AVX512 static void Copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
        if (n <= 64) {
            const __mmask64 m = _cvtu64_mask64(n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1);
            _mm512_mask_storeu_epi8(dst, m, _mm512_maskz_loadu_epi8(m, src));
            return;
        }
        if (n > 8 * 64) return CopyBytes(dst, src, n);
        StraightBlocks<64>(n, [&](std::size_t at) ZEL_AVX512 { Store(dst + at, Load(src + at)); });
    }
};

}  // namespace

const bool g_avx512Kernels = HasAvx512();

ZEL_AVX512 __attribute__((flatten)) std::size_t EncodeRowAvx512(const std::uint8_t* row, std::size_t width,
                                                                std::uint8_t* out) {
    return EncodeRowWith<Avx512Kernels>(row, width, out);
}

}  // namespace zel::detail

#else

namespace zel::detail {

const bool g_avx512Kernels = false;

std::size_t EncodeRowAvx512(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    return EncodeRowWith<BaselineKernels>(row, width, out);
}

}  // namespace zel::detail

#endif
