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

inline Stretch FindStretch(const std::uint8_t* p, std::size_t size) {
    if (size < kChunk) return FindStretchSmall(p, size);  // rows narrower than 64 pixels only
    // Forward, 64 bytes at a time; the rest of the row as the last 64 bytes, less those seen.
    // The first chunk gets its exact mask at once: in most sprite rows it holds the span.
    std::size_t base = 0;
    std::uint64_t m = NonZeroMask64(p);
    if (!m) {
        for (base = kChunk; base + kChunk <= size; base += kChunk) {
            if (AnyNonZero64(p + base)) {
                m = NonZeroMask64(p + base);
                break;
            }
        }
    }
    if (!m) {
        if (base == size) return {size, size};
        const std::size_t seen = base - (size - kChunk);  // bytes of the last chunk already scanned
        m = NonZeroMask64(p + size - kChunk) & (~std::uint64_t{0} << seen);
        if (!m) return {size, size};
        base = size - kChunk;
    }
    const std::size_t lead = base + static_cast<std::size_t>(__builtin_ctzll(m));
    // The chunk that holds the first non-zero byte may reach the row's end: its mask gives the last.
    if (base + kChunk >= size) return {lead, base + kChunk - static_cast<std::size_t>(__builtin_clzll(m))};
    // Backward from the end, 64 bytes at a time, over the chunks wholly after that one.
    std::size_t end = size;
    for (; end >= base + 2 * kChunk; end -= kChunk) {
        if (AnyNonZero64(p + end - kChunk)) {
            return {lead, end - static_cast<std::size_t>(__builtin_clzll(NonZeroMask64(p + end - kChunk)))};
        }
    }
    // Fewer than 64 bytes after the first chunk remain: the 64 ending at end cover them, and
    // where those are all zero, the first chunk's own mask has the last non-zero byte.
    if (const std::uint64_t last = NonZeroMask64(p + end - kChunk))
        return {lead, end - static_cast<std::size_t>(__builtin_clzll(last))};
    return {lead, base + kChunk - static_cast<std::size_t>(__builtin_clzll(m))};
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
