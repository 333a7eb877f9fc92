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

inline constexpr std::size_t kInlineLimit = 128;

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

#if defined(__SSE2__)
// Straight-line stores for 16 ... 128 bytes: the first blocks from the start and the last
// ones back from the end, overlapping in the middle. No loop: a compiler turns a loop of
// zero stores into `rep stos`, which is slow to start for lengths this short.
template <class Store>
inline void Blocks16To128(std::size_t n, Store store) {
    if (n <= 32) {
        store(0);
        store(n - 16);
    } else if (n <= 64) {
        store(0);
        store(16);
        store(n - 32);
        store(n - 16);
    } else {
        for (std::size_t at : {std::size_t{0}, std::size_t{16}, std::size_t{32}, std::size_t{48}}) store(at);
        for (std::size_t back : {std::size_t{64}, std::size_t{48}, std::size_t{32}, std::size_t{16}}) store(n - back);
    }
}
#endif

inline void CopyBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
#if defined(__SSE2__)
    if (n >= 16 && n <= kInlineLimit) {
        Blocks16To128(n, [&](std::size_t at) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at)));
        });
        return;
    }
#endif
    if (n >= 16) {
        std::memcpy(dst, src, n);
    } else if (n >= 8) {
        CopyTwo<std::uint64_t>(dst, src, n);
    } else if (n >= 4) {
        CopyTwo<std::uint32_t>(dst, src, n);
    } else if (n >= 2) {
        CopyTwo<std::uint16_t>(dst, src, n);
    } else if (n == 1) {
        *dst = *src;
    }
}

inline void ZeroBytes(std::uint8_t* dst, std::size_t n) {
#if defined(__SSE2__)
    if (n >= 16 && n <= kInlineLimit) {
        const __m128i zero = _mm_setzero_si128();
        Blocks16To128(n, [&](std::size_t at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), zero); });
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
