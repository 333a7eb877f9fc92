#include "picture/PcxWriter.h"

#include <algorithm>

#include "picture/Pcx.h"

namespace picture {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

bool WritePcx8(const IndexedImage& image, const Palette& palette, std::vector<std::uint8_t>& out) {
    const std::uint32_t w = image.width, h = image.height;
    if (w == 0 || h == 0 || w > kMaxPcxSide || h > kMaxPcxSide || image.pixels.size() != std::size_t{w} * h) return false;
    const std::uint32_t line = w + (w & 1);  // an even number of bytes a row
    std::vector<std::uint8_t> file(kPcxHeaderSize, 0);
    file[0] = kPcxManufacturer;
    file[1] = 5;  // version 5: a 256-colour palette at the end
    file[kPcxEncodingOffset] = 1;
    file[kPcxBitsOffset] = 8;
    Put16(file, kPcxWindowOffset + 4, w - 1);
    Put16(file, kPcxWindowOffset + 6, h - 1);
    Put16(file, 12, 72);  // dots per inch, across and down
    Put16(file, 14, 72);
    file[kPcxPlanesOffset] = 1;
    Put16(file, kPcxBytesPerLineOffset, line);
    Put16(file, 68, 1);  // the palette is of colours
    file.reserve(kPcxHeaderSize + std::size_t{line} * h * 2 + 1 + kPcxPaletteSize);
    std::vector<std::uint8_t> row(line, 0);
    for (std::uint32_t y = 0; y < h; ++y) {
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * w), w, row.begin());
        // Runs within the row, of up to 63; a lone byte with both high bits set is a run of one.
        for (std::uint32_t x = 0; x < line;) {
            const std::uint8_t v = row[x];
            std::uint32_t n = 1;
            while (x + n < line && row[x + n] == v && n < kPcxRunLengthMask) ++n;
            if (n > 1 || (v & kPcxRunMarker) == kPcxRunMarker) file.push_back(static_cast<std::uint8_t>(kPcxRunMarker | n));
            file.push_back(v);
            x += n;
        }
    }
    file.push_back(kPcxPaletteMarker);
    file.insert(file.end(), palette.begin(), palette.end());
    out = std::move(file);
    return true;
}

}  // namespace picture
