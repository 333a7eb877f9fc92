// Photoshop's colour table (.act), and the same 768 bytes of a raw palette in 6-bit VGA values.
#include <algorithm>

#include "picture/PaletteCodec.h"

namespace picture {

namespace {

// Recognises, reads and writes a table of 256 red, green, blue triples, and hands its functions
// out through the two codec records at the end. Size and content together pick the format: 768
// bytes count as raw when no value passes 63 and as ACT otherwise, so no file is claimed by both
// tests. Reading fills a PaletteColours, and only ACT has a way back to bytes. No state is kept
// between calls.
bool SixBit(std::span<const std::uint8_t> table) {
    return std::all_of(table.begin(), table.end(), [](std::uint8_t v) { return v <= kVgaMax; });
}

bool IsAct(std::span<const std::uint8_t> file) {
    return file.size() == kActSize || (file.size() == kRgbTableSize && !SixBit(file));
}

bool IsRaw(std::span<const std::uint8_t> file) { return file.size() == kRgbTableSize && SixBit(file); }

bool ReadAct(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    std::size_t count = kPaletteEntries;
    std::size_t transparent = kActNoTransparent;
    if (file.size() == kActSize) {
        // High byte first: 0x01, 0x00 gives 256.
        count = std::size_t{file[kRgbTableSize]} << 8 | file[kRgbTableSize + 1];
        transparent = std::size_t{file[kRgbTableSize + 2]} << 8 | file[kRgbTableSize + 3];
        if (count < 1 || count > kPaletteEntries) {
            error = "its count (bytes 768 and 769) is " + std::to_string(count) + ", not 1 to 256";
            return false;
        }
        // Indices run from 0 to count - 1, so with 16 colours an index of 16 is refused. This also
        // keeps the write to `alpha` below in range.
        if (transparent != kActNoTransparent && transparent >= count) {
            error = "its transparent index (bytes 770 and 771) is " + std::to_string(transparent) + ", past its " +
                    std::to_string(count) + " colours";
            return false;
        }
    }
    out.count = count;
    for (std::size_t i = 0; i < count; ++i) SetEntry(out, i, file[3 * i], file[3 * i + 1], file[3 * i + 2]);
    if (transparent != kActNoTransparent) out.alpha[transparent] = 0;
    return true;
}

bool ReadRaw(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    out.count = kPaletteEntries;
    for (std::size_t i = 0; i < kRgbTableSize; ++i) {
        const auto v = file[i];
        if (v > kVgaMax) {
            // (Named as this format where the content says otherwise.)
            error = "byte " + std::to_string(i) + " is " + std::to_string(v) + ", above the 63 of a 6-bit value";
            return false;
        }
        // Repeating the top two bits at the bottom makes the scale reach both ends: 0 stays 0, 32
        // gives 128 | 2 = 130, and 63 gives 252 | 3 = 255.
        out.colours[i] = static_cast<std::uint8_t>((v << 2) | (v >> 4));
    }
    out.note = "no value is above 63: read as 6-bit VGA values, scaled to 8 bits";
    return true;
}

// 768 bytes when all 256 entries are there and none is transparent; else 772, with the
// count and the first entry of alpha 0 as the transparent index (the format holds one).
std::vector<std::uint8_t> WriteAct(const PaletteColours& palette) {
    std::vector<std::uint8_t> out(palette.colours.begin(), palette.colours.end());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(3 * palette.count), out.end(), std::uint8_t{0});
    // Only an alpha of exactly 0 counts, so partial alpha is not written. The search stops at
    // `count`, which keeps the index valid for ReadAct.
    const auto clear = std::find(palette.alpha.begin(), palette.alpha.begin() + static_cast<std::ptrdiff_t>(palette.count),
                                 std::uint8_t{0});
    const std::size_t transparent =
        clear == palette.alpha.begin() + static_cast<std::ptrdiff_t>(palette.count)
            ? kActNoTransparent
            : static_cast<std::size_t>(clear - palette.alpha.begin());
    if (palette.count == kPaletteEntries && transparent == kActNoTransparent) return out;
    // The order matters, count first: 16 colours with none transparent end in 00 10 FF FF.
    for (const std::size_t v : {palette.count, transparent}) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return out;
}

}  // namespace

const PaletteCodec kActCodec{PaletteFormat::kAct, "act", "a Photoshop colour table", IsAct, ReadAct, WriteAct};
// With no writer here, `write` must be tested for null before a call.
const PaletteCodec kRawCodec{PaletteFormat::kRaw, "raw", "a 6-bit VGA palette", IsRaw, ReadRaw, nullptr};

}  // namespace picture
