#include "zel/Avx2Kernels.h"

#include "zel/RecordWalk.h"
#include "zel/RowScan.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "zel/CpuFeatures.h"

// Only the functions marked ZEL_AVX2 use AVX2: everything else in this file, the standard
// library's code included, stays on the baseline, so nothing here can reach a processor
// without AVX2 except through g_avx2Kernels. `flatten` puts the shared templates (built
// for the baseline) inside the marked entry points, where they then use these kernels.
#define ZEL_AVX2 __attribute__((target("avx2,bmi,lzcnt")))

namespace zel::detail {

namespace {

bool HasAvx2() { return HasBmiAndLzcnt() && __builtin_cpu_supports("avx2"); }

struct Avx2Kernels {
    ZEL_AVX2 static __m256i Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    ZEL_AVX2 static void Store(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

    ZEL_AVX2 static std::uint64_t Mask64(const std::uint8_t* p) {
        const __m256i zero = _mm256_setzero_si256();
        const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(p), zero)));
        const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(p + 32), zero)));
        return ~((std::uint64_t{hi} << 32) | lo);
    }
    ZEL_AVX2 static bool Any64(const std::uint8_t* p) {
        const __m256i v = _mm256_or_si256(Load(p), Load(p + 32));
        return !_mm256_testz_si256(v, v);
    }
    ZEL_AVX2 static std::size_t HighEnd(std::uint64_t mask) { return 64u - _lzcnt_u64(mask); }
    // 32 ... 256 bytes in straight-line 32-byte stores, the rest as the baseline does it.
    ZEL_AVX2 static void Copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
        if (n < 32 || n > kNarrowRow) return CopyBytes(dst, src, n);
        StraightBlocks<32>(n, [&](std::size_t at) ZEL_AVX2 { Store(dst + at, Load(src + at)); });
    }
    ZEL_AVX2 static void Zero(std::uint8_t* dst, std::size_t n) {
        if (n < 32 || n > kNarrowRow) return ZeroBytes(dst, n);
        StraightBlocks<32>(n, [&](std::size_t at) ZEL_AVX2 { Store(dst + at, _mm256_setzero_si256()); });
    }
    static constexpr std::size_t kNarrowRow = 8 * 32;
};

}  // namespace

const bool g_avx2Kernels = HasAvx2();

ZEL_AVX2 __attribute__((flatten)) std::size_t EncodeRowAvx2(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    return EncodeRowWith<Avx2Kernels>(row, width, out);
}

ZEL_AVX2 __attribute__((flatten)) bool DecodeRecordsAvx2(std::span<const std::uint8_t> records, std::size_t width,
                                                         std::size_t height, std::span<std::uint8_t> out) {
    return DecodeRecordsWith<Avx2Kernels>(records, width, height, out);
}

}  // namespace zel::detail

#else

namespace zel::detail {

const bool g_avx2Kernels = false;

std::size_t EncodeRowAvx2(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    return EncodeRowWith<BaselineKernels>(row, width, out);
}

bool DecodeRecordsAvx2(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                       std::span<std::uint8_t> out) {
    return DecodeRecordsWith<BaselineKernels>(records, width, height, out);
}

}  // namespace zel::detail

#endif
