#include "zel/Avx512Kernels.h"

#include "zel/RecordWalk.h"
#include "zel/RowScan.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "zel/CpuFeatures.h"

// As in zel/Avx2Kernels.cpp: only the functions marked ZEL_AVX512 use these instructions,
// and `flatten` puts the shared templates inside the marked entry point.
#define ZEL_AVX512 __attribute__((target("avx512f,avx512bw,bmi,bmi2,lzcnt")))

namespace zel::detail {

namespace {

bool HasAvx512() {
    return HasBmiAndLzcnt() && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw");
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

// The first n bits set, for n up to 64 (BZHI keeps the bits below n, all of them for 64).
ZEL_AVX512 __mmask64 FirstBits(std::size_t n) { return _cvtu64_mask64(_bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(n))); }

// Rows of up to 64 pixels, the common sprite widths, with no branch on the width: one masked
// load of the row (no byte past it is read, nor can fault), the mask of its non-zero bytes
// in one instruction, and the span in one masked load and store. Half the instructions of
// the baseline's blocks of 16. Rows of exactly 64 pixels (kWhole) take a plain load, with no
// mask to make. The header is two 16-bit stores, not one joined in registers: at about twenty
// instructions a row, each counts where the core's issue slots are shared.
template <bool kWhole>
ZEL_AVX512 std::size_t EncodeRowUpTo64(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    const __m512i pixels = kWhole ? Avx512Kernels::Load(row) : _mm512_maskz_loadu_epi8(FirstBits(width), row);
    const std::uint64_t m = _cvtmask64_u64(_mm512_test_epi8_mask(pixels, pixels));
    if (m == 0) {
        PutU16(out, kEmptyRow);
        return kEmptyRowSize;
    }
    const std::size_t lead = _tzcnt_u64(m);
    const std::size_t length = 64u - _lzcnt_u64(m) - lead;
    PutU16(out, static_cast<std::uint16_t>(lead));
    PutU16(out + 2, static_cast<std::uint16_t>(length));
    const __mmask64 span = FirstBits(length);
    _mm512_mask_storeu_epi8(out + kSpanHeaderSize, span, _mm512_maskz_loadu_epi8(span, row + lead));
    return kSpanHeaderSize + length;
}

// Rows of up to 64 pixels into a buffer, each in one store of the whole row: the span is
// loaded straight into its place with the mask of bytes x ... x + length - 1, and the
// masked load makes the rest of the row zero, so the background costs no stores of its own.
// The load's address lies x bytes before the span; bytes outside the mask are neither read
// nor able to fault.
struct NarrowRowSink {
    static constexpr bool kReadsPixels = true;
    std::uint8_t* row;
    std::size_t width;
    __mmask64 rowBytes;  // the first width bits

    ZEL_AVX512 void Store(__m512i pixels) {
        _mm512_mask_storeu_epi8(row, rowBytes, pixels);
        row += width;
        __asm__("" : "+r"(row));  // one register for the row: else the compiler keeps two
    }
    ZEL_AVX512 void Empty() { Store(_mm512_setzero_si512()); }
    ZEL_AVX512 void Span(std::size_t x, const std::uint8_t* pixels, std::size_t length) {
        // x + length <= width <= 64, checked by the walk.
        const __mmask64 span = _cvtu64_mask64(_bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(length)) << x);
        const auto* rowStart = reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(pixels) - x);
        Store(_mm512_maskz_loadu_epi8(span, rowStart));
    }
};

}  // namespace

const bool g_avx512Kernels = HasAvx512();

ZEL_AVX512 __attribute__((flatten)) bool DecodeRecordsAvx512(std::span<const std::uint8_t> records, std::size_t width,
                                                             std::size_t height, std::span<std::uint8_t> out) {
    if (width > kChunk) return DecodeRecordsWith<BaselineKernels>(records, width, height, out);
    NarrowRowSink sink{out.data(), width, FirstBits(width)};
    return WalkRecords(records, width, height, sink);
}

ZEL_AVX512 __attribute__((flatten)) std::size_t EncodeRowAvx512(const std::uint8_t* row, std::size_t width,
                                                                std::uint8_t* out) {
    if (width == kChunk) return EncodeRowUpTo64<true>(row, width, out);
    if (width < kChunk) return EncodeRowUpTo64<false>(row, width, out);
    return EncodeRowWith<Avx512Kernels>(row, width, out);
}

}  // namespace zel::detail

#else

namespace zel::detail {

const bool g_avx512Kernels = false;

std::size_t EncodeRowAvx512(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    return EncodeRowWith<BaselineKernels>(row, width, out);
}

bool DecodeRecordsAvx512(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                         std::span<std::uint8_t> out) {
    return DecodeRecordsWith<BaselineKernels>(records, width, height, out);
}

}  // namespace zel::detail

#endif
