#pragma once
// The row scans and the encoder of one row, written once against a set of kernels (the
// baseline's below; zel/Avx2Kernels.cpp and zel/Avx512Kernels.cpp build the same text with
// theirs). Which build encodes a row is chosen in zel/RowKernels.cpp.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zel/ByteReader.h"
#include "zel/SmallCopy.h"
#include "zel/ZelLayout.h"

namespace zel {

namespace detail {

// The row scans take 64 bytes at a time and find the first or last non-zero byte in them
// by its bit position: rows of sprites are mostly background, and a byte loop is several
// times slower than copying the row.
inline constexpr std::size_t kChunk = 64;

// Bit i set when byte i of the 64 bytes at p is non-zero.
inline std::uint64_t NonZeroMask64(const std::uint8_t* p) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t zeros = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        zeros |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << (16 * k);
    }
    return ~zeros;
#else
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < kChunk; ++i) mask |= std::uint64_t{p[i] != 0} << i;
    return mask;
#endif
}

// Whether any of the 64 bytes at p is non-zero: one OR of four loads and one compare, cheaper
// than the exact mask over long stretches of background.
inline bool AnyNonZero64(const std::uint8_t* p) {
#if defined(__SSE2__)
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, b), _mm_setzero_si128())) != 0xFFFF;
#else
    return NonZeroMask64(p) != 0;
#endif
}

// Where a row's non-zero pixels begin and end: [lead, end), or lead == size for none.
struct Stretch {
    std::size_t lead;
    std::size_t end;
};

inline Stretch FindStretchSmall(const std::uint8_t* p, std::size_t size) {
    std::size_t lead = 0;
    while (lead < size && p[lead] == 0) ++lead;
    std::size_t end = size;
    while (end > lead && p[end - 1] == 0) --end;
    return {lead, end};
}

#if defined(__SSE2__)
// Bit i set when byte i of the 16 bytes at p is non-zero.
inline unsigned NonZeroMask16(const std::uint8_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & 0xFFFFu;
}
#else
inline unsigned NonZeroMask16(const std::uint8_t* p) {
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) mask |= unsigned{p[i] != 0} << i;
    return mask;
}
#endif
// Rows of 16 ... 64 pixels: one mask over the whole row, from up to four 16-byte blocks
// with the last one ending at the row's end. Blocks overlap where the width is not a
// multiple of 16; a byte seen twice sets the same bit. No branch depends on the pixels.
inline std::uint64_t RowMaskUpTo64(const std::uint8_t* p, std::size_t size) {
    // The common sprite width, with shifts by constants (a shift by a variable count is
    // three operations on many cores).
    if (size == kChunk) return NonZeroMask64(p);
    std::uint64_t m = NonZeroMask16(p) | (std::uint64_t{NonZeroMask16(p + size - 16)} << (size - 16));
    if (size > 32) {
        m |= std::uint64_t{NonZeroMask16(p + 16)} << 16;
        if (size > 48) m |= std::uint64_t{NonZeroMask16(p + 32)} << 32;
    }
    return m;
}

inline std::size_t Low64(std::uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }
// One past the highest set bit. (63 ^ clz is the bit's index, one instruction on x86.)
inline std::size_t HighEnd64(std::uint64_t mask) { return static_cast<unsigned>(63 ^ __builtin_clzll(mask)) + 1u; }

// The row scans and the copy in terms of a set of kernels, so that one text serves the
// baseline build (SSE2, or plain C++ elsewhere) and the AVX2 build in zel/Avx2Kernels.cpp:
//   Mask64(p)  bit i set when byte i of the 64 bytes at p is non-zero
//   Any64(p)   whether any of them is
//   HighEnd(m) one past the highest set bit of m (not 0)
//   Copy(dst, src, n), Zero(dst, n)
struct BaselineKernels {
    static std::uint64_t Mask64(const std::uint8_t* p) { return NonZeroMask64(p); }
    static bool Any64(const std::uint8_t* p) { return AnyNonZero64(p); }
    static void Copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) { CopyBytes(dst, src, n); }
    static void Zero(std::uint8_t* dst, std::size_t n) { ZeroBytes(dst, n); }
    static std::size_t HighEnd(std::uint64_t mask) { return HighEnd64(mask); }
    // Rows up to this width are cleared whole before their span is stored (DecodeRecords).
    static constexpr std::size_t kNarrowRow = kInlineLimit;
};

// Where p lies within its 64-byte line of memory, 0 ... 63. After the first window of a
// scan, the windows lie on whole lines: a load across two cache lines costs two, and rows
// lie in memory at any offset (those of an image of odd width do).
inline std::size_t LineOffset(const std::uint8_t* p) { return reinterpret_cast<std::uintptr_t>(p) & (kChunk - 1); }

// The first non-zero byte of a row of more than 64 pixels, or size. Sprites begin their
// span within the first windows of 64 bytes, so the first two take the exact mask at once,
// at 0 and 64: as few windows as the span's place allows. Over long background a cheaper
// test per 64 bytes follows, on windows that lie on whole lines of memory: the third window
// steps back to a line boundary, over bytes known to be zero. When 64 bytes or fewer are
// left, the last 64 of the row are taken: those before i are known to be zero.
template <class K>
inline std::size_t FirstNonZero(const std::uint8_t* p, std::size_t size) {
    if (const std::uint64_t m = K::Mask64(p)) return Low64(m);
    std::size_t i = kChunk;
    if (size - i > kChunk) {
        if (const std::uint64_t m = K::Mask64(p + i)) return i + Low64(m);
        i += kChunk;
        i -= LineOffset(p + i);  // back to a line boundary, over known zeros
    }
    while (size - i > kChunk && !K::Any64(p + i)) i += kChunk;
    if (size - i > kChunk) return i + Low64(K::Mask64(p + i));
    const std::uint64_t m = K::Mask64(p + size - kChunk);
    return m ? size - kChunk + Low64(m) : size;
}

// One past the last non-zero byte of a row of more than 64 pixels whose byte `lead` is
// the first non-zero one: the same scan from the end, its windows after the first two
// ending on line boundaries. The last window always holds the byte looked for: it reaches
// back to lead, or it is the row's first 64 bytes, whose bytes past e are known to be zero.
template <class K>
inline std::size_t EndOfNonZero(const std::uint8_t* p, std::size_t lead, std::size_t size) {
    std::size_t e = size;
    if (e - lead > kChunk) {
        if (const std::uint64_t m = K::Mask64(p + e - kChunk)) return e - kChunk + K::HighEnd(m);
        e -= kChunk;
        if (e - lead > kChunk) {
            if (const std::uint64_t m = K::Mask64(p + e - kChunk)) return e - kChunk + K::HighEnd(m);
            e -= kChunk;
            e += (kChunk - LineOffset(p + e)) & (kChunk - 1);  // up to a line boundary, over known zeros
        }
    }
    while (e - lead > kChunk && !K::Any64(p + e - kChunk)) e -= kChunk;
    const std::size_t s = e >= kChunk ? e - kChunk : 0;
    return s + K::HighEnd(K::Mask64(p + s));
}

// Rows of more than 64 pixels; EncodeRowWith takes rows of 16 ... 64 on their own, and the
// byte loop the shortest ones (and any other, should a caller give one).
template <class K>
inline Stretch FindStretch(const std::uint8_t* p, std::size_t size) {
    if (size <= kChunk) return FindStretchSmall(p, size);
    const std::size_t lead = FirstNonZero<K>(p, size);
    if (lead == size) return {size, size};
    return {lead, EndOfNonZero<K>(p, lead, size)};
}

template <class K>
inline std::size_t EncodeRowWith(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    if (width >= 16 && width <= kChunk) {
        // Rows of 16 ... 64 pixels, written out on their own: one mask, one header store and
        // a copy of at most 64 bytes, in few enough branches that the compiler keeps them
        // in one straight run of code.
        const std::uint64_t m = RowMaskUpTo64(row, width);
        if (m == 0) {
            PutU16(out, kEmptyRow);
            return kEmptyRowSize;
        }
        const std::size_t lead = Low64(m);
        const std::size_t length = HighEnd64(m) - lead;
        PutU32(out, static_cast<std::uint32_t>(lead | (length << 16)));
        CopyUpTo64(out + kSpanHeaderSize, row + lead, length);
        return kSpanHeaderSize + length;
    }
    const auto [lead, end] = FindStretch<K>(row, width);
    if (lead == width) {
        PutU16(out, kEmptyRow);
        return kEmptyRowSize;
    }
    const std::size_t length = end - lead;
    PutU32(out, static_cast<std::uint32_t>(lead | (length << 16)));  // x, then length
    K::Copy(out + kSpanHeaderSize, row + lead, length);
    return kSpanHeaderSize + length;
}

}  // namespace detail

}  // namespace zel
