#pragma once
// Buffers placed on a boundary of memory (a cache line, a page), for the buffers that every
// row of a pack or a dump goes through.
#include <cstddef>
#include <cstdint>

namespace tool {

inline constexpr std::size_t kCacheLine = 64;
inline constexpr std::size_t kPageSize = 4096;

// The first address in the block that is a multiple of `alignment`, a power of two. The
// block must hold alignment - 1 bytes more than what is placed there.
inline std::uint8_t* AlignUp(std::uint8_t* block, std::size_t alignment) {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    return block + (((at + alignment - 1) & ~std::uintptr_t{alignment - 1}) - at);
}

}  // namespace tool
