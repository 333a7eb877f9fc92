#pragma once
// The RIFF palette file (form "PAL ", one "data" chunk holding a 256-entry LOGPALETTE):
//   0 "RIFF"   4 u32 size = length - 8   8 "PAL "   12 "data"   16 u32 chunk size 1028
//   20 u16 version 0x0300   22 u16 entries 256   24 entries of 4 bytes: red, green, blue, flags
// and the PCX palette area it fills: the last 768 bytes of a PCX file, 256 red, green,
// blue triples.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pcxtint {

inline constexpr std::size_t kPaletteHeaderSize = 24;
inline constexpr std::size_t kPaletteEntries = 256;
inline constexpr std::size_t kPaletteEntrySize = 4;
inline constexpr std::size_t kPaletteFileSize = kPaletteHeaderSize + kPaletteEntries * kPaletteEntrySize;  // 1048
inline constexpr std::uint32_t kDataChunkSize = 1028;
inline constexpr std::uint16_t kPaletteVersion = 0x0300;
inline constexpr std::size_t kPcxPaletteSize = 768;

using PcxPalette = std::array<std::uint8_t, kPcxPaletteSize>;

// Whether the first 24 bytes and the file's length make a 256-colour RIFF palette.
bool IsPaletteHeader(std::span<const std::uint8_t> header, std::uint64_t length);

// The 768-byte palette area from a whole palette file: entry i's red, green and blue (its
// flags byte is left out). Nothing when the file is shorter than its 256 entries.
std::optional<PcxPalette> PcxPaletteFrom(std::span<const std::uint8_t> file);

}  // namespace pcxtint
