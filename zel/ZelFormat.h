#pragma once
// The ZEL image bank and the raw image.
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
#include <optional>
#include <span>
#include <vector>

namespace zel {

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kTableEntrySize = 4;
inline constexpr std::uint16_t kEmptyRow = 0xFFFF;
inline constexpr std::size_t kEmptyRowSize = 2;
inline constexpr std::size_t kSpanHeaderSize = 4;

struct ZelHeader {
    std::uint32_t fileSize = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t imageCount = 0;
};

// Reads the 12-byte header; nothing when fewer than 12 bytes are given.
std::optional<ZelHeader> ReadHeader(std::span<const std::uint8_t> bytes);
// Writes the 12-byte header into out[0..11].
void WriteHeader(const ZelHeader& header, std::span<std::uint8_t, kHeaderSize> out);

// Encodes one row of `row.size()` pixels into `out`, which must hold row.size() + 4 bytes
// (at least 2). Returns the record's size: 2 for an empty row, 4 + length for a span.
// Defined in RowEncoder.h.
inline std::size_t EncodeRow(std::span<const std::uint8_t> row, std::span<std::uint8_t> out);

// Decodes image k of a bank held in `file` into `out` (width*height bytes): every pixel
// outside the stored spans becomes 0. Every read is checked against the file's bytes and
// every span against the row. Returns false when k is not below imageCount or the table
// entry or any row record of the image breaks the format (entry past the end, records cut
// short, a span of length 0 or past the row's width); `out` then holds no image and must
// not be used.
bool DecodeImage(std::span<const std::uint8_t> file, const ZelHeader& header, std::uint32_t k,
                 std::span<std::uint8_t> out);

// The same for an image whose row records begin at records[0], for a reader that holds
// only part of the bank. `records` may run on past the image; false when it ends before
// the image does or a record breaks the format.
bool DecodeRecords(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                   std::span<std::uint8_t> out);

// The pieces a raw image is made of, front to back, for a write that gathers them instead
// of copying them into one buffer first: spans of `records` and runs of background, which
// point at a block of zeros (kZeroBlock; a longer run is several pieces). Adjacent runs of
// background are joined. The records are checked exactly as DecodeRecords checks them;
// false when they break the format, and `pieces` is then of no use.
inline constexpr std::size_t kZeroBlockSize = 128 * 1024;
extern const std::uint8_t kZeroBlock[kZeroBlockSize];
bool ImagePieces(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                 std::vector<std::span<const std::uint8_t>>& pieces);

// The most bytes an image's row records can take: every row a span of the full width.
inline std::uint64_t MaxImageRecords(std::size_t width, std::size_t height) {
    return std::uint64_t{height} * (kSpanHeaderSize + width);
}

}  // namespace zel

#include "zel/RowEncoder.h"
