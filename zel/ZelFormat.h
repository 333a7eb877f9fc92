#pragma once
// The ZEL bank's API, what the tools call: the header, EncodeRow, DecodeImage and the pieces
// of an image for a gathering write. The layout is zel/ZelLayout.h; the row kernels behind
// EncodeRow and the decoders are reached through zel/RowKernels.h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zel/RowKernels.h"
#include "zel/ZelLayout.h"

namespace zel {

// Reads the 12-byte header; nothing when fewer than 12 bytes are given.
std::optional<ZelHeader> ReadHeader(std::span<const std::uint8_t> bytes);
// Writes the 12-byte header into out[0..11].
void WriteHeader(const ZelHeader& header, std::span<std::uint8_t, kHeaderSize> out);

// Encodes one row of `row.size()` pixels into `out`, which must hold row.size() + 4 bytes
// (at least 2). Returns the record's size: 2 for an empty row, 4 + length for a span.
inline std::size_t EncodeRow(std::span<const std::uint8_t> row, std::span<std::uint8_t> out) {
    if (detail::g_avx512Kernels) return detail::EncodeRowAvx512(row.data(), row.size(), out.data());
    return detail::EncodeRowBaseline(row.data(), row.size(), out.data());
}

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

// What an image of a bank stores, walked record by record with a plain bounded reader: the
// readable statement of the rules DecodeImage enforces, for a viewer or a repair that must
// say which row and which field break them. `bytes` counts the image's records; `fault` is
// empty for a well-formed image, else says what is wrong:
//   "the table entry 4096 lies past the end of the file (2000 bytes)"
//   "row 5 runs past the end of the file"
//   "row 3: the span 10 + 9 runs past the width 16"
//   "row 2: a span of length 0"
struct ImageReport {
    std::uint64_t start = 0;  // where its records begin
    std::uint64_t bytes = 0;  // how many bytes its records take (up to the fault)
    std::string fault;
};
ImageReport DescribeImage(std::span<const std::uint8_t> file, const ZelHeader& header, std::uint32_t k);
// The same for records that begin at records[0], for a reader that holds only part of the
// bank; `start` is left 0. "runs past the end of the file" then means past `records`.
ImageReport DescribeRecords(std::span<const std::uint8_t> records, std::size_t width, std::size_t height);

// The pieces a raw image is made of, front to back, for a write that gathers them instead
// of copying them into one buffer first: spans of `records` and runs of background, which
// point at a block of zeros (kZeroBlock; a longer run is several pieces). Adjacent runs of
// background are joined. The records are checked exactly as DecodeRecords checks them;
// false when they break the format, and `pieces` is then of no use.
inline constexpr std::size_t kZeroBlockSize = 128 * 1024;
extern const std::uint8_t kZeroBlock[kZeroBlockSize];
bool ImagePieces(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                 std::vector<std::span<const std::uint8_t>>& pieces);

}  // namespace zel
