// A PNG file as a palette: an indexed file's own colours, or the few colours of any other.
#include <unordered_map>

#include "picture/PaletteCodec.h"
#include "picture/Png.h"

namespace picture {

namespace {

// A written palette is a picture of its entries, 16 to a row.
constexpr std::uint32_t kSwatchColumns = 16;

// The size is tested first because std::equal would otherwise read past the end of a short file.
bool IsPng(std::span<const std::uint8_t> file) {
    return file.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), file.begin());
}

bool ReadPngPalette(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    CPngRowReader reader;
    PngPicture header;
    if (!reader.Open(file, PngLimits{}, header, error)) return false;
    // Neither colour nor gray means indexed: the palette comes from the header alone and no pixel
    // row is decoded.
    if (!header.colour && !header.gray) {
        if (header.entries < 1) {
            error = "an indexed PNG without colours";
            return false;
        }
        out.count = header.entries;
        out.colours = header.colours;
        out.alpha = header.alpha;
        return true;
    }
    // The colours in the order they first appear, row by row: each is given the next entry.
    std::vector<std::uint8_t> row(reader.RowBytes());
    // Maps a packed colour to its entry. Its size doubles as the index of the next free entry, so
    // entries stay dense and in order of appearance.
    std::unordered_map<std::uint32_t, std::size_t> seen;
    // A colour row holds four bytes per pixel, a grayscale row one.
    const std::size_t step = header.colour ? 4 : 1;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        if (!reader.NextRow(row, error)) return false;
        for (std::size_t x = 0; x < header.width; ++x) {
            const std::uint8_t* p = &row[step * x];
            const std::uint8_t r = p[0], g = header.colour ? p[1] : p[0], b = header.colour ? p[2] : p[0];
            // A gray pixel has no alpha byte of its own, so its level is used as the index into
            // the header's alpha table.
            const std::uint8_t a = header.colour ? p[3] : header.alpha[p[0]];
            // Red 1, green 2, blue 3, alpha 255 pack to 0x010203FF. Alpha is part of the key, so
            // one RGB value with two alphas takes two entries.
            const std::uint32_t key = (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | a;
            if (seen.contains(key)) continue;
            // Tested after the lookup, so a picture of exactly 256 colours passes however often
            // they repeat; only a 257th distinct one is refused.
            if (seen.size() == kPaletteEntries) {
                error = std::string(header.colour ? "an RGB" : "a grayscale") + " PNG of more than 256 colours (the 257th at pixel (" +
                        std::to_string(x) + ", " + std::to_string(y) + ")): no palette";
                return false;
            }
            // The entry is stored before the key is added, while seen.size() is still the index of
            // this colour.
            SetEntry(out, seen.size(), r, g, b, a);
            seen.emplace(key, seen.size());
        }
    }
    out.count = seen.size();
    out.note = "its " + std::to_string(seen.size()) + (seen.size() == 1 ? " colour" : " colours") +
               " in the order they first appear";
    return true;
}

std::vector<std::uint8_t> WritePngPalette(const PaletteColours& palette) {
    const auto count = static_cast<std::uint32_t>(palette.count);
    // Fewer than 16 entries make one short row: 5 entries give 5 x 1. The height rounds up, so 20
    // entries give 16 x 2, with 12 cells left over.
    const std::uint32_t width = std::min(count, kSwatchColumns);
    const std::uint32_t height = (count + kSwatchColumns - 1) / kSwatchColumns;
    // The cells past the last entry show entry 0.
    std::vector<std::uint8_t> pixels(std::size_t{width} * height, 0);
    for (std::uint32_t i = 0; i < count; ++i) pixels[i] = static_cast<std::uint8_t>(i);
    // Ends as one past the last entry that is not opaque, or 0 if all are opaque. With entries 0
    // and 5 translucent it is 6, which also takes in the opaque ones between them.
    std::size_t alphaCount = 0;
    for (std::size_t i = 0; i < palette.count; ++i)
        if (palette.alpha[i] != 0xFF) alphaCount = i + 1;
    std::vector<std::uint8_t> out;
    WritePalettePng(pixels, width, height, palette.colours, palette.count, palette.alpha, alphaCount, out);
    return out;
}

}  // namespace

const PaletteCodec kPngCodec{PaletteFormat::kPng, "png", "a PNG file", IsPng, ReadPngPalette, WritePngPalette};

}  // namespace picture
