/*
 * Turns a Windows bitmap held in memory, with or without its BMP file header, into a PngPicture,
 * or refuses it and puts the reason in `why`. ReadDib and ReadBmp both lead to Read, which checks
 * the header and works out the channel masks, the colour table and where the rows start. ReadRows
 * then checks that the rows fit and writes palette indices for up to 8 bits a pixel, or RGBA
 * samples above that. Read's checks must come first, because ReadRows relies on its limits for
 * size, depth and table.
 */
#include "picture/Dib.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace picture {

namespace {

constexpr std::uint8_t kOpaque = 0xFF;

// Little-endian, so the bytes 34 12 give 0x1234. The bounds are not checked here: callers must
// have made sure of the bytes first.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8; }
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// A channel through its mask, scaled to 8 bits (a mask of 0: nothing).
struct Channel {
    std::uint32_t mask = 0;
    unsigned shift = 0, bits = 0;
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        // The mask 0x03E0 gives shift 5 and bits 5. The early return keeps a zero mask away from
        // this, where the shift would be 32, undefined for a 32-bit value.
        shift = static_cast<unsigned>(std::countr_zero(m));
        bits = static_cast<unsigned>(std::popcount(m >> shift));
    }
    std::uint8_t Of(std::uint32_t v) const {
        if (mask == 0) return 0;
        const std::uint32_t raw = (v & mask) >> shift;
        // A full 32-bit mask is handled apart because shifting 1u by 32 is undefined.
        const std::uint32_t most = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // Contiguous masks scale exactly; others (not a run of ones) are taken as they come.
        return static_cast<std::uint8_t>(most == 0 ? 0 : (static_cast<std::uint64_t>(raw) * 255 + most / 2) / most);
    }
};

// The rows of a DIB from `rows` on, once the header has said what they are.
bool ReadRows(std::span<const std::uint8_t> dib, std::size_t rows, std::uint32_t width, std::uint32_t height, bool topDown,
              unsigned bpp, std::uint32_t compression, std::span<const std::uint8_t> table, std::size_t tableEntry,
              std::size_t tableCount, const std::uint32_t masks[4], PngPicture& picture, std::string& why) {
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits take 72 bits, so (72 + 31) / 32 *
    // 4 = 12 bytes, 3 of them padding.
    const std::uint64_t stride = (std::uint64_t{width} * bpp + 31) / 32 * 4;
    // The first test keeps the subtraction in the second from wrapping. Everything below reads
    // rows without further bounds checks on the strength of this one.
    if (rows > dib.size() || stride * height > dib.size() - rows) {
        why = "its rows are cut short: " + std::to_string(dib.size() - std::min(rows, dib.size())) + " of " +
              std::to_string(stride * height) + " bytes";
        return false;
    }
    // A refusal before this point leaves the caller's picture as it was; the one for an index past
    // the table leaves it partly filled.
    picture = {};
    picture.width = width;
    picture.height = height;
    picture.alpha.fill(kOpaque);
    // Rows are stored bottom first unless topDown is set, so y = 0 then reads stored row height -
    // 1. The output is top first either way.
    const auto row = [&](std::uint32_t y) { return dib.subspan(rows + static_cast<std::size_t>(stride * (topDown ? y : height - 1 - y))); };
    if (bpp <= 8) {
        picture.colour = false;
        picture.entries = tableCount;
        for (std::size_t i = 0; i < tableCount; ++i)
            for (std::size_t c = 0; c < 3; ++c) picture.colours[3 * i + c] = table[i * tableEntry + 2 - c];  // BGR(X)
        picture.samples.resize(std::size_t{width} * height);
        for (std::uint32_t y = 0; y < height; ++y) {
            const auto r = row(y);
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::size_t bit = std::size_t{x} * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits a pixel, x = 0 shifts by
                // 4 and takes the high half of the byte, x = 1 shifts by 0 and takes the low half.
                const unsigned index = (static_cast<unsigned>(r[bit / 8]) >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // The table may be shorter than the depth allows: with 10 colours at 4 bits a
                // pixel, index 12 is refused.
                if (index >= tableCount) {
                    why = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is entry " + std::to_string(index) + ", past the " +
                          std::to_string(tableCount) + " colours of its table";
                    return false;
                }
                picture.samples[std::size_t{y} * width + x] = static_cast<std::uint8_t>(index);
            }
        }
        return true;
    }
    picture.colour = true;
    picture.kind = "a bitmap of colours";
    picture.samples.resize(std::size_t{width} * height * 4);
    const Channel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
    bool anyAlpha = false;
    for (std::uint32_t y = 0; y < height; ++y) {
        const auto src = row(y);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* px = &picture.samples[(std::size_t{y} * width + x) * 4];
            if (bpp == 24) {
                // Stored as blue, green, red. Skipping anyAlpha does no harm, since Read leaves
                // the alpha mask 0 at this depth.
                px[0] = src[3 * x + 2], px[1] = src[3 * x + 1], px[2] = src[3 * x], px[3] = kOpaque;
                continue;
            }
            const std::uint32_t v = bpp == 16 ? U16(src, 2 * std::size_t{x}) : U32(src, 4 * std::size_t{x});
            px[0] = r.Of(v), px[1] = g.Of(v), px[2] = b.Of(v);
            px[3] = a.mask != 0 ? a.Of(v) : kOpaque;
            anyAlpha = anyAlpha || px[3] != 0;
        }
    }
    // An alpha that is 0 everywhere is no alpha: the writers that fill the fourth byte with
    // nothing mean an opaque picture.
    if (a.mask != 0 && !anyAlpha)
        for (std::size_t i = 3; i < picture.samples.size(); i += 4) picture.samples[i] = kOpaque;
    // Runs after the alpha repair above, so a picture made opaque there is not marked transparent.
    // It stops at the first pixel that is not opaque.
    for (std::size_t i = 3; i < picture.samples.size() && !picture.transparency; i += 4) picture.transparency = picture.samples[i] != kOpaque;
    (void)compression;
    return true;
}

// `rowsAt` counts from the start of the DIB; when it is empty the rows follow directly after the
// masks and the colour table.
bool Read(std::span<const std::uint8_t> dib, std::optional<std::size_t> rowsAt, PngPicture& picture, std::string& why) {
    if (dib.size() < 4) {
        why = "not a DIB: " + std::to_string(dib.size()) + " bytes";
        return false;
    }
    const std::uint32_t headerSize = U32(dib, 0);
    const bool core = headerSize == kDibCoreHeader;
    if (!core && (headerSize < kDibInfoHeader || headerSize > 4096)) {
        why = "not a DIB: a header of " + std::to_string(headerSize) + " bytes";
        return false;
    }
    // Once this holds, the header fields below can be read without checks of their own.
    if (dib.size() < headerSize) {
        why = "its header is cut short: " + std::to_string(dib.size()) + " of " + std::to_string(headerSize) + " bytes";
        return false;
    }
    std::int64_t width = 0, height = 0;
    unsigned bpp = 0;
    std::uint32_t compression = kDibRgb, used = 0;
    if (core) {
        // The sides are unsigned 16-bit here, so a picture with this header is never top-down.
        width = U16(dib, 4), height = U16(dib, 6), bpp = U16(dib, 10);
    } else {
        width = static_cast<std::int32_t>(U32(dib, 4));
        height = static_cast<std::int32_t>(U32(dib, 8));
        bpp = U16(dib, 14);
        compression = U32(dib, 16);
        used = U32(dib, 32);
    }
    const bool topDown = height < 0;
    // Height is held in 64 bits so that even the lowest 32-bit value can be negated.
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kDibMaxSide || height > kDibMaxSide ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kDibMaxPixels) {
        why = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + ", not 1 to 65535 a side and 2^26 pixels at most";
        return false;
    }
    if (compression == kDibRle8 || compression == kDibRle4 || compression == kDibJpeg || compression == kDibPng) {
        static const char* const kNames[] = {"", "RLE8", "RLE4", "", "JPEG", "PNG"};
        // The compression value itself is the index; the blank names are at values this branch
        // does not take.
        why = std::string("its rows are compressed (") + kNames[compression] + "), which is not read";
        return false;
    }
    if (compression != kDibRgb && compression != kDibBitfields && compression != kDibAlphaBitfields) {
        why = "its rows are stored in an unknown way (compression " + std::to_string(compression) + ")";
        return false;
    }
    const bool bitfields = compression != kDibRgb;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        why = std::to_string(bpp) + " bits a pixel, which is not read";
        return false;
    }
    if (bitfields && bpp != 16 && bpp != 32) {
        why = "masks for " + std::to_string(bpp) + " bits a pixel";
        return false;
    }
    std::size_t at = headerSize;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    // Five bits a channel, with the top bit unused, unless masks in the file replace these.
    if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    // Without masks the fourth byte of 32 bits is unused (as Windows reads it): opaque.
    if (bpp == 32) masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
    if (bitfields) {
        // In the header from V2 on, else three (four with alpha) after it.
        const std::size_t count = compression == kDibAlphaBitfields ? 4 : 3;
        // From 52 bytes on the header holds the masks itself, at byte 40. A shorter one is
        // followed by them, and `at` must then move past them to reach the table.
        const std::size_t from = headerSize >= 52 ? 40 : headerSize;
        if (dib.size() < from + 4 * count) {
            why = "its masks are cut short";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) masks[i] = U32(dib, from + 4 * i);
        masks[3] = headerSize >= 56 || count == 4 ? U32(dib, from + 12) : 0;
        if (headerSize < 52) at += 4 * count;
    }
    std::size_t tableCount = 0;
    const std::size_t entry = core ? 3 : 4;
    if (bpp <= 8) {
        // A count of 0 means the full table, 16 colours at 4 bits a pixel. The limit below keeps
        // the count at 256 or less.
        tableCount = used == 0 ? (std::size_t{1} << bpp) : used;
        if (tableCount > (std::size_t{1} << bpp)) {
            why = std::to_string(used) + " colours in the table of a picture of " + std::to_string(bpp) + " bits a pixel";
            return false;
        }
    } else if (used > 0 && used <= 256) {
        // A colour table that a picture of colours may carry as a hint: passed over.
        at += used * entry;
    }
    // The size is compared with `at` first, as the subtraction would wrap if a skipped table or
    // masks ran past the end.
    if (dib.size() < at || dib.size() - at < tableCount * entry) {
        why = "its colour table is cut short";
        return false;
    }
    const auto table = dib.subspan(at, tableCount * entry);
    at += tableCount * entry;
    return ReadRows(dib, rowsAt.value_or(at), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), topDown, bpp,
                    compression, table, entry, tableCount, masks, picture, why);
}

}  // namespace

bool ReadDib(std::span<const std::uint8_t> dib, PngPicture& picture, std::string& why) { return Read(dib, std::nullopt, picture, why); }

bool ReadBmp(std::span<const std::uint8_t> file, PngPicture& picture, std::string& why) {
    if (file.size() < kBmpFileHeader + 4 || file[0] != 'B' || file[1] != 'M') {
        why = "not a BMP file: no \"BM\" header";
        return false;
    }
    const std::uint32_t offset = U32(file, 10);
    // The lower limit keeps the subtraction in the final call from wrapping.
    if (offset < kBmpFileHeader || offset > file.size()) {
        why = "its rows start at byte " + std::to_string(offset) + ", outside its " + std::to_string(file.size()) + " bytes";
        return false;
    }
    // The file counts the offset from its own first byte, Read from the DIB's, hence the header
    // size taken off.
    return Read(file.subspan(kBmpFileHeader), offset - kBmpFileHeader, picture, why);
}

}  // namespace picture
