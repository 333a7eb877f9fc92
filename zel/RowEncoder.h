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
#include "zel/SmallCopy.h"
#include "zel/ZelFormat.h"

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
inline std::size_t Low(unsigned mask) { return static_cast<std::size_t>(__builtin_ctz(mask)); }
inline std::size_t High(unsigned mask) { return 31u - static_cast<std::size_t>(__builtin_clz(mask)); }

// The first non-zero byte of a row of at least 16 pixels, or size: 16 bytes at a time near
// the start, where short sprite rows begin their span, then 64 bytes per test over long
// background.
inline std::size_t FirstNonZero(const std::uint8_t* p, std::size_t size) {
    std::size_t i = 0;
    for (; i + 16 <= size && i < kChunk; i += 16)
        if (const unsigned m = NonZeroMask16(p + i)) return i + Low(m);
    while (i + kChunk <= size && !AnyNonZero64(p + i)) i += kChunk;
    for (; i + 16 <= size; i += 16)
        if (const unsigned m = NonZeroMask16(p + i)) return i + Low(m);
    if (i == size) return size;
    // Fewer than 16 bytes remain: the last 16 bytes of the row, less those already seen.
    const unsigned m = NonZeroMask16(p + size - 16) >> (16 - (size - i));
    return m ? i + Low(m) : size;
}

// One past the last non-zero byte of a row of at least 16 pixels whose byte `lead` is the
// first non-zero one; the same scan from the end.
inline std::size_t EndOfNonZero(const std::uint8_t* p, std::size_t lead, std::size_t size) {
    std::size_t end = size;
    for (int k = 0; k < 4 && end - lead >= 16; ++k, end -= 16)
        if (const unsigned m = NonZeroMask16(p + end - 16)) return end - 16 + High(m) + 1;
    while (end - lead >= kChunk && !AnyNonZero64(p + end - kChunk)) end -= kChunk;
    for (; end - lead >= 16; end -= 16)
        if (const unsigned m = NonZeroMask16(p + end - 16)) return end - 16 + High(m) + 1;
    // Fewer than 16 bytes from lead to end: the 16 bytes from lead, cut at end.
    if (lead + 16 <= size) {
        const unsigned m = NonZeroMask16(p + lead) & ((1u << (end - lead)) - 1u);
        return lead + High(m) + 1;
    }
    while (p[end - 1] == 0) --end;
    return end;
}

inline Stretch FindStretch(const std::uint8_t* p, std::size_t size) {
    if (size < 16) return FindStretchSmall(p, size);
    const std::size_t lead = FirstNonZero(p, size);
    if (lead == size) return {size, size};
    return {lead, EndOfNonZero(p, lead, size)};
}

}  // namespace detail

inline std::size_t EncodeRow(std::span<const std::uint8_t> row, std::span<std::uint8_t> out) {
    const std::size_t width = row.size();
    const auto [lead, end] = detail::FindStretch(row.data(), width);
    if (lead == width) {
        PutU16(out.data(), kEmptyRow);
        return kEmptyRowSize;
    }
    const std::size_t length = end - lead;
    PutU16(out.data(), static_cast<std::uint16_t>(lead));
    PutU16(out.data() + 2, static_cast<std::uint16_t>(length));
    detail::CopyBytes(out.data() + kSpanHeaderSize, row.data() + lead, length);
    return kSpanHeaderSize + length;
}

}  // namespace zel
