#pragma once
// The ZEL image bank and the raw image: the layout, at the bottom of zel/. Everything above
// (the row kernels, then the format's API) is built on these names and nothing here depends
// on them.
//
// A ZEL file (all fields little-endian, unsigned):
//   offset 0   u32 fileSize     total length of the file
//   offset 4   u16 width        pixels (bytes) per row
//   offset 6   u16 height       rows per image
//   offset 8   u32 imageCount
//   offset 12  u32 table[imageCount]   absolute offset of each image's first row record
// Each image is `height` row records, top row first. A record is either the empty row
// (FF FF: every pixel 0) or a span: u16 x, u16 length, then `length` pixel bytes at
// x ... x+length-1, all other pixels 0. A raw image is width*height bytes, row-major,
// with no header: it is exactly what DecodeImage produces.
#include <cstddef>
#include <cstdint>

namespace zel {

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kTableEntrySize = 4;
inline constexpr std::uint16_t kEmptyRow = 0xFFFF;
inline constexpr std::size_t kEmptyRowSize = 2;
inline constexpr std::size_t kSpanHeaderSize = 4;
// Field offsets within the header.
inline constexpr std::size_t kFileSizeOffset = 0;
inline constexpr std::size_t kWidthOffset = 4;
inline constexpr std::size_t kHeightOffset = 6;
inline constexpr std::size_t kImageCountOffset = 8;

// The header stores each side in 16 bits and the file's length in 32.
inline constexpr std::uint32_t kMaxImageSide = 0xFFFF;
inline constexpr std::uint64_t kMaxBankSize = 0xFFFFFFFFu;

struct ZelHeader {
    std::uint32_t fileSize = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t imageCount = 0;
};

// The most bytes an image's row records can take: every row a span of the full width.
inline std::uint64_t MaxImageRecords(std::size_t width, std::size_t height) {
    return std::uint64_t{height} * (kSpanHeaderSize + width);
}

}  // namespace zel
