#pragma once
// The PCX picture file. A 128-byte header (all fields little-endian):
//   0 u8 manufacturer 0x0A   1 u8 version   2 u8 encoding (1: run-length)   3 u8 bits per pixel
//   4 u16 xmin, ymin, xmax, ymax   ...   65 u8 planes   66 u16 bytes per line
// then the picture. An 8-bit picture of one plane ends with the marker byte 0x0C and its
// palette area: the last 768 bytes, 256 red, green, blue triples.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picture/Palette.h"

namespace picture {

inline constexpr std::size_t kPcxHeaderSize = 128;
inline constexpr std::uint8_t kPcxManufacturer = 0x0A;
inline constexpr std::uint8_t kPcxPaletteMarker = 0x0C;
inline constexpr std::size_t kPcxPaletteSize = 3 * kPaletteEntries;  // 768
inline constexpr std::size_t kPcxEncodingOffset = 2;
inline constexpr std::size_t kPcxBitsOffset = 3;
inline constexpr std::size_t kPcxWindowOffset = 4;  // xmin, ymin, xmax, ymax
inline constexpr std::size_t kPcxPlanesOffset = 65;
inline constexpr std::size_t kPcxBytesPerLineOffset = 66;
inline constexpr std::uint8_t kPcxRunMarker = 0xC0;  // a byte with both high bits set starts a run
inline constexpr std::uint8_t kPcxRunLengthMask = 0x3F;

// Whether the bytes begin as a PCX file does: the manufacturer byte, a known version
// (0 ... 5) and a known encoding (0 or 1), in a header of 128 bytes.
bool IsPcx(std::span<const std::uint8_t> file);

// The 256 colours of an 8-bit, one-plane PCX file: its last 768 bytes, behind the marker.
// Nothing, and `why` says what the file is instead, for any other PCX file.
std::optional<Palette> PcxPalette256(std::span<const std::uint8_t> file, std::string& why);

}  // namespace picture
