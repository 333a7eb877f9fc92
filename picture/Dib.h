#pragma once
// Device-independent bitmaps, as Windows' clipboard carries them (CF_DIB, CF_DIBV5) and BMP
// files hold them after their 14-byte file header: the header (core, INFO, V2 to V5), the
// masks and the colour table, then the rows, bottom-up unless the height is negative, each a
// whole number of four bytes. Read into the same picture the PNG reader gives, so that a
// pasted DIB goes through the same colour rules as a file: 1, 4 and 8 bits an index over its
// colour table; 16 and 32 bits through their masks (BI_BITFIELDS, alpha where a mask gives
// it) or as 5-5-5 and as BGR with a fourth byte unused; 24 bits as BGR. Compressed rows (RLE, JPEG, PNG) are refused by name.
#include <cstdint>
#include <span>
#include <string>

#include "picture/Png.h"

namespace picture {

// The headers' sizes and the fields the reader takes, named once.
inline constexpr std::size_t kBmpFileHeader = 14;     // "BM", the size, two reserved, the offset of the rows
inline constexpr std::size_t kDibCoreHeader = 12;     // BITMAPCOREHEADER
inline constexpr std::size_t kDibInfoHeader = 40;     // BITMAPINFOHEADER
inline constexpr std::size_t kDibV4Header = 108;
inline constexpr std::size_t kDibV5Header = 124;
inline constexpr std::uint32_t kDibRgb = 0, kDibRle8 = 1, kDibRle4 = 2, kDibBitfields = 3, kDibJpeg = 4, kDibPng = 5,
                               kDibAlphaBitfields = 6;
// The largest picture the reader takes: a side of 65535, and 2^26 pixels.
inline constexpr std::uint32_t kDibMaxSide = 65535;
inline constexpr std::uint64_t kDibMaxPixels = std::uint64_t{1} << 26;

// A packed DIB (the header, the masks and colours, the rows back to back); false with `why`
// when it is not one the reader takes.
bool ReadDib(std::span<const std::uint8_t> dib, PngPicture& picture, std::string& why);
// A BMP file: its file header, then a DIB whose rows start at the header's offset.
bool ReadBmp(std::span<const std::uint8_t> file, PngPicture& picture, std::string& why);

}  // namespace picture
