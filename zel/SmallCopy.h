#pragma once
// Copies and zero fills that stay inline for the short lengths of sprite rows, where a call
// into the C library (or the `rep stos` a compiler makes of a byte loop) costs more than
// the bytes it moves. Every store stays inside [dst, dst + n): lengths that are not a
// multiple of the block end with one overlapping store, never with a loop of bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel::detail {

inline constexpr std::size_t kInlineLimit = 8 * 16;  // eight 16-byte blocks

// Two possibly overlapping stores of N bytes cover any length from N to 2N.
template <class Word>
inline void CopyTwo(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    Word a, b;
    std::memcpy(&a, src, sizeof a);
    std::memcpy(&b, src + n - sizeof b, sizeof b);
    std::memcpy(dst, &a, sizeof a);
    std::memcpy(dst + n - sizeof b, &b, sizeof b);
}

template <class Word>
inline void ZeroTwo(std::uint8_t* dst, std::size_t n) {
    const Word z = 0;
    std::memcpy(dst, &z, sizeof z);
    std::memcpy(dst + n - sizeof z, &z, sizeof z);
}

// Straight-line stores of B-byte blocks for B ... 8B bytes: the first blocks from the start
// and the last ones back from the end, overlapping in the middle. No loop: a compiler turns
// a loop of zero stores into `rep stos`, which is slow to start for lengths this short.
template <std::size_t B, class Store>
inline void StraightBlocks(std::size_t n, Store store) {
    if (n <= 2 * B) {
        store(0);
        store(n - B);
    } else if (n <= 4 * B) {
        store(0);
        store(B);
        store(n - 2 * B);
        store(n - B);
    } else {
        for (std::size_t k = 0; k < 4; ++k) store(k * B);
        for (std::size_t k = 4; k > 0; --k) store(n - k * B);
    }
}

// 0 ... 15 bytes.
inline void CopyUnder16(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    if (n >= 8) {
        CopyTwo<std::uint64_t>(dst, src, n);
    } else if (n >= 4) {
        CopyTwo<std::uint32_t>(dst, src, n);
    } else if (n >= 2) {
        CopyTwo<std::uint16_t>(dst, src, n);
    } else if (n == 1) {
        *dst = *src;
    }
}

#if defined(__SSE2__)
inline void Copy16(std::uint8_t* dst, const std::uint8_t* src) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
}
#endif

inline void CopyBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
#if defined(__SSE2__)
    if (n >= 16 && n <= kInlineLimit) {
        StraightBlocks<16>(n, [&](std::size_t at) { Copy16(dst + at, src + at); });
        return;
    }
#endif
    if (n >= 16) {
        std::memcpy(dst, src, n);
    } else {
        CopyUnder16(dst, src, n);
    }
}

// 0 ... 64 bytes, for the spans of narrow rows: one test of the length fewer than CopyBytes.
inline void CopyUpTo64(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
#if defined(__SSE2__)
    if (n >= 16) {
        Copy16(dst, src);
        if (n > 32) {
            Copy16(dst + 16, src + 16);
            Copy16(dst + n - 32, src + n - 32);
        }
        Copy16(dst + n - 16, src + n - 16);
        return;
    }
    CopyUnder16(dst, src, n);
#else
    CopyBytes(dst, src, n);
#endif
}

inline void ZeroBytes(std::uint8_t* dst, std::size_t n) {
#if defined(__SSE2__)
    if (n >= 16 && n <= kInlineLimit) {
        const __m128i zero = _mm_setzero_si128();
        StraightBlocks<16>(n, [&](std::size_t at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), zero); });
        return;
    }
#endif
    if (n >= 16) {
        std::memset(dst, 0, n);
    } else if (n >= 8) {
        ZeroTwo<std::uint64_t>(dst, n);
    } else if (n >= 4) {
        ZeroTwo<std::uint32_t>(dst, n);
    } else if (n >= 2) {
        ZeroTwo<std::uint16_t>(dst, n);
    } else if (n == 1) {
        *dst = 0;
    }
}

}  // namespace zel::detail
