#pragma once
// EncodeRow, inline: the pack calls it once for every row of every image, and for rows of
// 64 pixels the call itself would cost as much as the work.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zel/ByteReader.h"
#include "zel/ZelFormat.h"

namespace zel {

namespace detail {

// The row scans look at 16 bytes at a time (SSE2, on every x86-64) or 8 (elsewhere) and
// locate the byte inside the block by its bit position: rows of sprites are mostly
// background, and a byte loop is several times slower than copying the row.
#if defined(__SSE2__)
inline constexpr std::size_t kBlock = 16;
// Bit i set when byte i of the block is non-zero.
inline unsigned NonZeroMask(const std::uint8_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & 0xFFFFu;
}
inline std::size_t FirstSet(unsigned mask) { return static_cast<std::size_t>(__builtin_ctz(mask)); }
inline std::size_t LastSet(unsigned mask) { return 31u - static_cast<std::size_t>(__builtin_clz(mask)); }
#else
inline constexpr std::size_t kBlock = 8;
// Non-zero bits only in bytes that are non-zero (little-endian: byte i is bits 8i ... 8i+7).
inline std::uint64_t NonZeroMask(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
inline std::size_t FirstSet(std::uint64_t mask) { return static_cast<std::size_t>(__builtin_ctzll(mask)) / 8; }
inline std::size_t LastSet(std::uint64_t mask) { return 7u - static_cast<std::size_t>(__builtin_clzll(mask)) / 8; }
#endif

// Whether any of the 4 blocks from p on holds a non-zero byte: one test for 64 (or 32) bytes.
inline bool AnyNonZero4(const std::uint8_t* p) {
#if defined(__SSE2__)
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, b), _mm_setzero_si128())) != 0xFFFF;
#else
    std::uint64_t w[4];
    std::memcpy(w, p, 32);
    return (w[0] | w[1] | w[2] | w[3]) != 0;
#endif
}

// Index of the first non-zero byte, or size when there is none.
inline std::size_t FirstNonZero(const std::uint8_t* p, std::size_t size) {
    std::size_t i = 0;
    while (i + 4 * kBlock <= size && !AnyNonZero4(p + i)) i += 4 * kBlock;
    for (; i + kBlock <= size; i += kBlock) {
        if (const auto m = NonZeroMask(p + i)) return i + FirstSet(m);
    }
    for (; i < size; ++i)
        if (p[i] != 0) return i;
    return size;
}

// One past the last non-zero byte, given that p[first] is non-zero.
inline std::size_t EndOfNonZero(const std::uint8_t* p, std::size_t first, std::size_t size) {
    std::size_t end = size;
    while (end - first >= 4 * kBlock && !AnyNonZero4(p + end - 4 * kBlock)) end -= 4 * kBlock;
    for (; end - first >= kBlock; end -= kBlock) {
        if (const auto m = NonZeroMask(p + end - kBlock)) return end - kBlock + LastSet(m) + 1;
    }
    while (p[end - 1] == 0) --end;
    return end;
}

}  // namespace detail

inline std::size_t EncodeRow(std::span<const std::uint8_t> row, std::span<std::uint8_t> out) {
    const std::size_t width = row.size();
    const std::size_t lead = detail::FirstNonZero(row.data(), width);
    if (lead == width) {
        PutU16(out.data(), kEmptyRow);
        return kEmptyRowSize;
    }
    const std::size_t end = detail::EndOfNonZero(row.data(), lead, width);
    const std::size_t length = end - lead;
    PutU16(out.data(), static_cast<std::uint16_t>(lead));
    PutU16(out.data() + 2, static_cast<std::uint16_t>(length));
    std::memcpy(out.data() + kSpanHeaderSize, row.data() + lead, length);
    return kSpanHeaderSize + length;
}

}  // namespace zel
