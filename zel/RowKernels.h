#pragma once
// The row kernels as the format's API reaches them: encode one row, decode one image's
// records, list an image's pieces. Behind these, zel/RowScan.h and zel/RecordWalk.h hold the
// scans, copies, fills and the record walk, written once and built for the baseline, AVX2
// and AVX-512 (zel/Avx2Kernels.cpp, zel/Avx512Kernels.cpp); the build is chosen when the
// program starts, by what the processor has. This header pulls in none of them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zel::detail {

// Encodes one row of `width` pixels into out (width + 4 bytes); returns the record's size.
// The pack calls it for every row: the choice of build is a flag set once at start, which the
// compiler keeps out of the pack's loop, and a direct call. Where the processor has AVX-512
// every row goes to that build, whose masked loads and stores take a narrow row in half the
// instructions; else EncodeRowBaseline, which hands rows over 64 pixels to the AVX2 build
// where the processor has that.
extern const bool g_avx512Kernels;
std::size_t EncodeRowAvx512(const std::uint8_t* row, std::size_t width, std::uint8_t* out);
std::size_t EncodeRowBaseline(const std::uint8_t* row, std::size_t width, std::uint8_t* out);

// Decodes `height` rows of `width` pixels from the records at records[0] into out, checking
// every record; false at the first that breaks the format or runs past the records.
bool DecodeRows(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                std::span<std::uint8_t> out);

// The spans of `records` and runs of zeros (in `zeros`, kZeroBlockSize bytes long) an image
// is made of, front to back, checked as DecodeRows checks them.
bool ListPieces(std::span<const std::uint8_t> records, std::size_t width, std::size_t height,
                const std::uint8_t* zeros, std::size_t zeroBlockSize,
                std::vector<std::span<const std::uint8_t>>& pieces);

}  // namespace zel::detail
