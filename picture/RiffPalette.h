#pragma once
// The RIFF palette file (form "PAL ", one "data" chunk holding a 256-entry LOGPALETTE):
//   0 "RIFF"   4 u32 size = length - 8   8 "PAL "   12 "data"   16 u32 chunk size 1028
//   20 u16 version 0x0300   22 u16 entries 256   24 entries of 4 bytes: red, green, blue, flags
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "picture/Palette.h"

namespace picture {

inline constexpr std::size_t kPaletteHeaderSize = 24;
inline constexpr std::size_t kPaletteEntrySize = 4;
inline constexpr std::size_t kPaletteFileSize = kPaletteHeaderSize + kPaletteEntries * kPaletteEntrySize;  // 1048
inline constexpr std::uint32_t kDataChunkSize = 1028;
inline constexpr std::uint16_t kPaletteVersion = 0x0300;

// Whether the first 24 bytes and the file's length make a 256-colour RIFF palette.
bool IsPaletteHeader(std::span<const std::uint8_t> header, std::uint64_t length);

// The palette check's verdict on a file whose first bytes are `header` (all of them, or the
// first 24) and whose length is `length`, in the words the user reads: "256 colors" for a
// usable palette, else "Invalid file length" or "Not supported file format". A file whose
// header is right but which ends before its 256 entries do is refused for its length.
struct PaletteVerdict {
    bool ok;
    const char* text;
};
PaletteVerdict CheckPaletteHeader(std::span<const std::uint8_t> header, std::uint64_t length);

// The 256 colours of a whole palette file: entry i's red, green and blue (its flags byte is
// left out). Nothing when the file is shorter than its 256 entries.
std::optional<Palette> PaletteFromRiff(std::span<const std::uint8_t> file);

}  // namespace picture
