#include "picture/Png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "io/FileIo.h"

namespace picture {

namespace {

constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
// Deflate's greatest ratio: a match of 258 bytes in two bits. No image data can decode to
// more than this many times its compressed bytes.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// An interlaced file's rows, while its passes fill them, are held in memory up to this many
// bytes, and beyond it in a temporary file of the program's own.
constexpr std::uint64_t kInterlacedHeld = std::uint64_t{32} << 20;

std::uint32_t LoadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::string ChunkName(const std::uint8_t* type) {
    const bool letters = std::all_of(type, type + 4, [](std::uint8_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return letters ? std::string(reinterpret_cast<const char*>(type), 4) : std::string("with a malformed type");
}

// The chunks walked before libpng sees the file, every length checked against the bytes
// that are there: the signature, each chunk's CRC, a file cut short, bytes after IEND.
// Gives the first chunk's IHDR fields and the bytes of image data.
struct Scan {
    std::uint32_t width = 0, height = 0;
    std::uint8_t bitDepth = 0, colourType = 0, interlace = 0;
    std::uint64_t idatBytes = 0;
    bool transparency = false;  // a tRNS chunk
    std::span<const std::uint8_t> trns;  // its data
    std::size_t plteEntries = 0;         // the PLTE chunk's entries
};

bool ScanChunks(std::span<const std::uint8_t> file, Scan& scan, std::string& error) {
    if (file.size() < kPngSignature.size() || std::memcmp(file.data(), kPngSignature.data(), kPngSignature.size()) != 0) {
        error = "not a PNG file";
        return false;
    }
    std::size_t at = kPngSignature.size();
    bool first = true;
    for (;;) {
        if (file.size() - at < kChunkOverhead) {
            error = "the file is cut short: it ends before its IEND chunk";
            return false;
        }
        const std::uint32_t length = LoadBigEndian32(file.data() + at);
        const std::uint8_t* type = file.data() + at + 4;
        if (length > kMaxChunkLength) {
            error = "chunk " + ChunkName(type) + " at byte " + std::to_string(at) + " has a length out of range";
            return false;
        }
        if (file.size() - at - kChunkOverhead < length) {
            error = "the file is cut short: chunk " + ChunkName(type) + " at byte " + std::to_string(at) +
                    " runs past its end";
            return false;
        }
        const std::uint8_t* data = type + 4;
        const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), type, 4 + length));
        if (crc != LoadBigEndian32(data + length)) {
            error = "chunk " + ChunkName(type) + " at byte " + std::to_string(at) + " fails its CRC check";
            return false;
        }
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                error = "the file does not begin with its IHDR chunk";
                return false;
            }
            scan.width = LoadBigEndian32(data);
            scan.height = LoadBigEndian32(data + 4);
            scan.bitDepth = data[8];
            scan.colourType = data[9];
            scan.interlace = data[12];
            first = false;
        }
        at += kChunkOverhead + length;
        if (std::memcmp(type, "IDAT", 4) == 0) scan.idatBytes += length;
        if (std::memcmp(type, "tRNS", 4) == 0) {
            scan.transparency = true;
            scan.trns = {data, length};
        }
        if (std::memcmp(type, "PLTE", 4) == 0) scan.plteEntries = length / 3;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (at != file.size()) {
        error = std::to_string(file.size() - at) + " bytes follow its IEND chunk";
        return false;
    }
    return true;
}

}  // namespace

std::uint32_t PngAnimationFrames(std::span<const std::uint8_t> file) {
    if (file.size() < kPngSignature.size() || std::memcmp(file.data(), kPngSignature.data(), kPngSignature.size()) != 0) return 0;
    for (std::size_t at = kPngSignature.size(); file.size() - at >= kChunkOverhead;) {
        const std::uint32_t length = LoadBigEndian32(file.data() + at);
        const std::uint8_t* type = file.data() + at + 4;
        if (length > file.size() - at - kChunkOverhead) return 0;
        if (std::memcmp(type, "acTL", 4) == 0 && length >= 8) return LoadBigEndian32(type + 4);
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return 0;
        at += kChunkOverhead + length;
    }
    return 0;
}

namespace {

// A file of colours as a refusal names it, by its colour type and depth.
const char* ColourKind(std::uint8_t colourType, std::uint8_t depth) {
    const bool sixteen = depth == 16;
    switch (colourType) {
        case PNG_COLOR_TYPE_RGB: return sixteen ? "a 16-bit RGB PNG" : "an RGB PNG";
        case PNG_COLOR_TYPE_RGB_ALPHA: return sixteen ? "a 16-bit RGBA PNG" : "an RGBA PNG";
        case PNG_COLOR_TYPE_GRAY_ALPHA: return sixteen ? "a 16-bit grey PNG with alpha" : "a grey PNG with alpha";
        case PNG_COLOR_TYPE_GRAY:
            return sixteen ? "a 16-bit grey PNG" : depth == 1 ? "a 1-bit grey PNG" : depth == 2 ? "a 2-bit grey PNG" : "a 4-bit grey PNG";
        default: return "a PNG of colours";
    }
}

// What libpng's callbacks reach; plain data, since libpng reports errors by a long jump
// back to the function that set it up.
struct Context {
    std::span<const std::uint8_t> file;
    std::size_t offset = 0;
    char message[160] = {};
    char warning[160] = {};  // the first of libpng's warnings
};

Context& ContextOf(png_structp png) { return *static_cast<Context*>(png_get_error_ptr(png)); }

void OnError(png_structp png, png_const_charp message) {
    Context& ctx = ContextOf(png);
    std::snprintf(ctx.message, sizeof ctx.message, "%s", message);
    png_longjmp(png, 1);
}

// The benign faults other readers take with a warning are read so too; the first is kept.
void OnWarning(png_structp png, png_const_charp message) {
    Context& ctx = ContextOf(png);
    if (ctx.warning[0] == '\0') std::snprintf(ctx.warning, sizeof ctx.warning, "%s", message);
}

void OnRead(png_structp png, png_bytep data, png_size_t n) {
    auto& ctx = *static_cast<Context*>(png_get_io_ptr(png));
    if (ctx.file.size() - ctx.offset < n) png_error(png, "the file is cut short");
    std::memcpy(data, ctx.file.data() + ctx.offset, n);
    ctx.offset += n;
}

void OnFlush(png_structp) {}


// How the decoded rows are laid out: one byte a pixel, or three or four for colours.
struct Layout {
    std::size_t rowBytes = 0;
    std::size_t channels = 1;
};

// png_read_info and the transforms, under libpng's error jump. Only plain data lives here.
bool ReadInfo(png_structp png, png_infop info, bool rgb, bool rgbTransparency, Layout& layout) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_set_packing(png);  // 1, 2 and 4-bit indices one to a byte, as stored
    // Colour files always come as R, G, B, A: a tRNS colour becomes alpha 0, and RGB
    // without one gains an opaque alpha.
    if (rgbTransparency) png_set_tRNS_to_alpha(png);
    else if (rgb && png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.rowBytes = png_get_rowbytes(png, info);
    layout.channels = png_get_channels(png, info);
    return true;
}

// The samples of a file read as colours of its own (16 bits a channel, grayscale of fewer
// than 8 bits, grayscale with alpha), as libpng gives them untransformed: one to a byte below
// 8 bits, big-endian pairs at 16. Each becomes 8 bits as the PNG standard scales them: n-bit
// values 0 ... 2^n - 1 onto 0 ... 255, 16-bit ones rounded, (v * 255 + 32767) / 65535, which
// gives 0xAB for 0xABAB exactly, the form an 8-bit colour takes when a program widens it.
struct Widened {
    unsigned depth = 8;
    std::size_t channels = 1;  // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA
    bool trns = false;         // a tRNS colour, compared with the samples as stored
    std::uint32_t trnsGray = 0, trnsRed = 0, trnsGreen = 0, trnsBlue = 0;

    std::uint32_t Sample(const std::uint8_t* row, std::size_t i) const {
        return depth == 16 ? (std::uint32_t{row[2 * i]} << 8) | row[2 * i + 1] : row[i];
    }
    std::uint8_t To8(std::uint32_t v) const {
        switch (depth) {
            case 1: return static_cast<std::uint8_t>(v * 255);
            case 2: return static_cast<std::uint8_t>(v * 85);
            case 4: return static_cast<std::uint8_t>(v * 17);
            case 16: return static_cast<std::uint8_t>((v * 255 + 32767) / 65535);
            default: return static_cast<std::uint8_t>(v);
        }
    }
    // One row of `width` pixels as R, G, B, A.
    void Row(const std::uint8_t* row, std::uint32_t width, std::uint8_t* out) const {
        for (std::uint32_t x = 0; x < width; ++x, out += 4) {
            const std::size_t at = std::size_t{x} * channels;
            if (channels <= 2) {
                const std::uint32_t g = Sample(row, at);
                out[0] = out[1] = out[2] = To8(g);
                out[3] = channels == 2 ? To8(Sample(row, at + 1)) : trns && g == trnsGray ? 0 : 0xFF;
            } else {
                const std::uint32_t r = Sample(row, at), gr = Sample(row, at + 1), b = Sample(row, at + 2);
                out[0] = To8(r);
                out[1] = To8(gr);
                out[2] = To8(b);
                out[3] = channels == 4 ? To8(Sample(row, at + 3))
                                       : trns && r == trnsRed && gr == trnsGreen && b == trnsBlue ? 0 : 0xFF;
            }
        }
    }
};

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

bool ReadOneRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool ReadEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, info);
    return true;
}

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

struct CPngRowReader::State {
    ReadStruct rs;
    Context ctx;
    Scan scan;
    Layout layout;
    bool widened = false;
    Widened w;
    std::size_t channels = 1;            // of the rows handed on: 1, or 4 for colours
    std::vector<std::uint8_t> stored;    // a widened file's row as stored
    std::vector<std::uint8_t> whole;     // an interlaced file's rows as stored, held...
    std::optional<tool::CFile> spill;    // ... or in a temporary file, once its passes are read
    bool deinterlaced = false;
    std::uint32_t y = 0;
};

namespace {

// An interlaced file's stored row y, from where its passes put it: zeros where no pass has
// yet (a temporary file is as long as what was written into it).
bool PassRow(CPngRowReader::State& st, std::uint32_t y, std::span<std::uint8_t> row) {
    const std::uint64_t at = std::uint64_t{y} * row.size();
    if (!st.spill) {
        std::memcpy(row.data(), st.whole.data() + at, row.size());
        return true;
    }
    const std::size_t got = st.spill->ReadAt(at, row);
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(got), row.end(), std::uint8_t{0});
    return true;
}

bool PutPassRow(CPngRowReader::State& st, std::uint32_t y, std::span<const std::uint8_t> row) {
    const std::uint64_t at = std::uint64_t{y} * row.size();
    if (!st.spill) {
        std::memcpy(st.whole.data() + at, row.data(), row.size());
        return true;
    }
    return st.spill->Seek(at) && st.spill->WriteAll(row);
}

// Every pass of an interlaced file, each row of it combined into the row as the passes before
// left it (libpng asks for every row in every pass and skips those a pass lacks), then what
// follows the image data. The rows are held or spilled as kInterlacedHeld says.
bool Deinterlace(CPngRowReader::State& st, std::string& error) {
    const std::size_t rowBytes = st.layout.rowBytes;
    const std::uint32_t width = st.scan.width, height = st.scan.height;
    if (std::uint64_t{rowBytes} * height <= kInterlacedHeld) {
        st.whole.assign(rowBytes * height, 0);
    } else if (!(st.spill = tool::CFile::CreatePrivate())) {
        error = "a temporary file for its interlaced rows cannot be made";
        return false;
    }
    std::vector<std::uint8_t> row(rowBytes);
    for (int pass = 0; pass < 7; ++pass) {
        const bool columns = width > static_cast<std::uint32_t>(PNG_PASS_START_COL(pass));
        for (std::uint32_t y = 0; y < height; ++y) {
            const bool in = columns && PNG_ROW_IN_INTERLACE_PASS(y, pass);
            if (in) PassRow(st, y, row);
            if (!ReadOneRow(st.rs.png, row.data())) {
                error = st.ctx.message;
                return false;
            }
            if (in && !PutPassRow(st, y, row)) {
                error = "a temporary file for its interlaced rows cannot be written";
                return false;
            }
        }
    }
    if (!ReadEnd(st.rs.png, st.rs.info)) {
        error = st.ctx.message;
        return false;
    }
    st.deinterlaced = true;
    return true;
}

}  // namespace

CPngRowReader::CPngRowReader() = default;
CPngRowReader::~CPngRowReader() = default;

bool CPngRowReader::Open(std::span<const std::uint8_t> file, const PngLimits& limits, PngPicture& picture,
                         std::string& error) {
    m_state = std::make_unique<State>();
    State& st = *m_state;
    Scan& scan = st.scan;
    if (!ScanChunks(file, scan, error)) return false;
    const bool palette = scan.colourType == PNG_COLOR_TYPE_PALETTE;
    const bool anyGray = scan.colourType == PNG_COLOR_TYPE_GRAY || scan.colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    // Colours of their own, widened here: 16 bits a channel, grayscale below 8 bits, gray and
    // alpha. 8-bit grayscale gives its values as indices; 8-bit RGB and RGBA go through
    // libpng's own transforms.
    const bool widened = !palette && (scan.bitDepth == 16 || scan.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                                      (scan.colourType == PNG_COLOR_TYPE_GRAY && scan.bitDepth < 8));
    const bool gray = scan.colourType == PNG_COLOR_TYPE_GRAY && !widened;
    const bool rgb = (scan.colourType == PNG_COLOR_TYPE_RGB || scan.colourType == PNG_COLOR_TYPE_RGB_ALPHA) && !widened;
    if (!palette && !anyGray && scan.colourType != PNG_COLOR_TYPE_RGB && scan.colourType != PNG_COLOR_TYPE_RGB_ALPHA) {
        error = "colour type " + std::to_string(scan.colourType) + " is not a PNG colour type";
        return false;
    }
    if (scan.width == 0 || scan.height == 0 || scan.width > limits.maxWidth || scan.height > limits.maxHeight) {
        error = "its size " + std::to_string(scan.width) + " x " + std::to_string(scan.height) +
                " is outside 1 ... " + std::to_string(limits.maxWidth) + " x 1 ... " + std::to_string(limits.maxHeight);
        return false;
    }
    // Before anything is allocated: the decoded size against the limit, and the image data
    // against the most it can decode to, so that a file declaring more pixels than its bytes
    // can hold (a cut or forged one) is refused without taking the memory it asks for.
    const std::uint64_t pixels = std::uint64_t{scan.width} * scan.height;
    const unsigned samples = scan.colourType == PNG_COLOR_TYPE_RGB         ? 3
                             : scan.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                             : scan.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                            : 1;
    const std::uint64_t packedRow = (std::uint64_t{scan.width} * scan.bitDepth * samples + 7) / 8;
    if (pixels > limits.maxBytes) {
        error = "its " + std::to_string(pixels) + " pixels are more than a bank can hold";
        return false;
    }
    // libpng holds a row or two as stored, and a row is handed on as decoded: neither may
    // take more than a row can.
    const std::uint64_t decodedRow = std::uint64_t{scan.width} * (palette || (scan.colourType == PNG_COLOR_TYPE_GRAY && !widened) ? 1 : 4);
    if (std::max(packedRow, decodedRow) > kMaxPngRowBytes) {
        error = "its rows of " + std::to_string(scan.width) + " pixels take " + std::to_string(std::max(packedRow, decodedRow)) +
                " bytes each, more than the " + std::to_string(kMaxPngRowBytes >> 20) + " MiB a row may take";
        return false;
    }
    if (std::uint64_t{scan.height} * (packedRow + 1) > scan.idatBytes * kMaxInflateRatio + kMaxInflateRatio) {
        error = "its image data is too short for its size " + std::to_string(scan.width) + " x " +
                std::to_string(scan.height);
        return false;
    }

    st.ctx.file = file;
    ReadStruct& rs = st.rs;
    rs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st.ctx, OnError, OnWarning);
    if (rs.png) rs.info = png_create_info_struct(rs.png);
    if (!rs.png || !rs.info) {
        error = "memory is short";
        return false;
    }
    png_set_read_fn(rs.png, &st.ctx, OnRead);
    // libpng's benign errors (a tRNS chunk longer than PLTE, gAMA beside sRGB) are read as
    // PIL and ImageMagick read them, with a warning. Every chunk's CRC has been checked by the
    // walk above, so libpng need not compute them again. The stored indices are taken as they
    // are, even past the file's own palette.
    png_set_crc_action(rs.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_benign_errors(rs.png, 1);
    png_set_check_for_invalid_index(rs.png, 0);
    png_set_user_limits(rs.png, limits.maxWidth, limits.maxHeight);
    png_set_chunk_malloc_max(rs.png, 1u << 20);
    png_set_chunk_cache_max(rs.png, 1000);

    // An RGB file's tRNS names one colour that is transparent: it becomes alpha, so index 0.
    const bool rgbTransparency = rgb && scan.colourType == PNG_COLOR_TYPE_RGB && scan.transparency;
    if (!ReadInfo(rs.png, rs.info, rgb, rgbTransparency, st.layout)) {
        error = st.ctx.message;
        return false;
    }
    picture.width = scan.width;
    picture.height = scan.height;
    picture.samples.clear();
    picture.entries = 0;
    picture.alpha.fill(0xFF);
    picture.transparency = false;
    picture.note.clear();
    st.widened = widened;
    if (widened) {
        Widened& w = st.w;
        w.depth = scan.bitDepth;
        w.channels = samples;
        const std::size_t bytes = w.depth == 16 ? 2 : 1;
        if (st.layout.rowBytes != std::size_t{scan.width} * samples * bytes || st.layout.channels != samples) {
            error = "its rows do not decode to one value a channel";
            return false;
        }
        png_bytep alpha = nullptr;
        int count = 0;
        png_color_16p colour = nullptr;
        // Gray and RGB may name a see-through colour; with alpha they have none.
        if (samples % 2 == 1 && png_get_tRNS(rs.png, rs.info, &alpha, &count, &colour) == PNG_INFO_tRNS && colour) {
            w.trns = true;
            w.trnsGray = colour->gray;
            w.trnsRed = colour->red;
            w.trnsGreen = colour->green;
            w.trnsBlue = colour->blue;
        }
        picture.colour = true;
        picture.gray = false;
        picture.kind = ColourKind(scan.colourType, scan.bitDepth);
        // A tRNS colour no pixel has still makes a file that can show a see-through pixel.
        picture.transparency = w.trns;
        st.channels = 4;
    } else {
        st.channels = rgb ? 4 : 1;
        if (st.layout.rowBytes != std::size_t{scan.width} * st.channels || st.layout.channels != st.channels) {
            error = "its rows do not decode to one value a channel";
            return false;
        }
        // The file's own colours and their alpha: a palette's PLTE and tRNS, or the grayscale
        // ramp with the one gray value a tRNS chunk names.
        picture.colour = rgb;
        picture.gray = gray;
        picture.kind = rgb ? ColourKind(scan.colourType, scan.bitDepth) : "";
        // (png_color is three bytes, red, green, blue: the layout of a Palette.)
        static_assert(sizeof(png_color) == 3);
        if (gray) {
            picture.colours = GrayscalePalette();
            picture.entries = kPaletteEntries;
        } else if (palette) {
            png_colorp plte = nullptr;
            int count = 0;
            if (png_get_PLTE(rs.png, rs.info, &plte, &count) == PNG_INFO_PLTE && plte)
                picture.entries = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), kPaletteEntries);
            if (picture.entries > 0) std::memcpy(picture.colours.data(), plte, 3 * picture.entries);
            std::fill(picture.colours.begin() + static_cast<std::ptrdiff_t>(3 * picture.entries), picture.colours.end(), 0);
        }
        if (!rgb) {
            png_bytep alpha = nullptr;
            int count = 0;
            png_color_16p gray16 = nullptr;
            if (png_get_tRNS(rs.png, rs.info, &alpha, &count, &gray16) == PNG_INFO_tRNS) {
                if (palette && alpha) {
                    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), kPaletteEntries);
                    std::memcpy(picture.alpha.data(), alpha, n);
                    picture.transparency = std::any_of(alpha, alpha + n, [](std::uint8_t a) { return a != 0xFF; });
                } else if (gray && gray16 && gray16->gray < kPaletteEntries) {
                    picture.alpha[gray16->gray] = 0;
                    picture.transparency = true;
                }
            } else if (palette && scan.trns.size() > scan.plteEntries && scan.plteEntries > 0) {
                // A tRNS chunk longer than the palette, which libpng leaves out whole: its first
                // entries are each entry's alpha, as PIL takes them, and that is said.
                const std::size_t n = std::min(scan.plteEntries, kPaletteEntries);
                std::memcpy(picture.alpha.data(), scan.trns.data(), n);
                picture.transparency = std::any_of(scan.trns.begin(), scan.trns.begin() + static_cast<std::ptrdiff_t>(n),
                                                   [](std::uint8_t a) { return a != 0xFF; });
                picture.note = "its tRNS chunk has " + std::to_string(scan.trns.size()) + " entries, more than the " +
                               std::to_string(scan.plteEntries) + " of its palette: the first " + std::to_string(n) + " are taken";
            }
        } else {
            picture.transparency = rgbTransparency;
        }
    }
    try {
        if (widened) st.stored.resize(st.layout.rowBytes);
    } catch (const std::bad_alloc&) {
        error = "memory is short";
        return false;
    }
    return true;
}

std::size_t CPngRowReader::RowBytes() const { return m_state ? std::size_t{m_state->scan.width} * m_state->channels : 0; }

bool CPngRowReader::NextRow(std::span<std::uint8_t> row, std::string& error) {
    if (!m_state || m_state->y >= m_state->scan.height || row.size() != RowBytes()) {
        error = "no more rows";
        return false;
    }
    State& st = *m_state;
    if (st.scan.interlace != 0) {
        // Its passes each cover the picture: all of them are read at the first row.
        if (!st.deinterlaced) {
            try {
                if (!Deinterlace(st, error)) return false;
            } catch (const std::bad_alloc&) {
                error = "memory is short";
                return false;
            }
        }
        const std::uint32_t y = st.y++;
        if (!st.widened) return PassRow(st, y, row);
        PassRow(st, y, st.stored);
        st.w.Row(st.stored.data(), st.scan.width, row.data());
        return true;
    }
    st.y++;
    if (!ReadOneRow(st.rs.png, st.widened ? st.stored.data() : row.data())) {
        error = st.ctx.message;
        return false;
    }
    if (st.widened) st.w.Row(st.stored.data(), st.scan.width, row.data());
    // After the last row, what follows the image data is checked too.
    if (st.y == st.scan.height && !ReadEnd(st.rs.png, st.rs.info)) {
        error = st.ctx.message;
        return false;
    }
    return true;
}

bool CPngRowReader::ReadAll(std::vector<std::uint8_t>& samples, std::string& error) {
    if (!m_state || m_state->y != 0) {
        error = "no more rows";
        return false;
    }
    State& st = *m_state;
    const std::size_t rowBytes = RowBytes();
    const std::uint32_t height = st.scan.height;
    try {
        {
            samples.resize(rowBytes * height);
            std::vector<std::uint8_t> stored(st.widened ? st.layout.rowBytes * height : 0);
            std::vector<png_bytep> rows(height);
            for (std::uint32_t r = 0; r < height; ++r)
                rows[r] = st.widened ? stored.data() + std::size_t{r} * st.layout.rowBytes : samples.data() + std::size_t{r} * rowBytes;
            if (!ReadRows(st.rs.png, st.rs.info, rows.data())) {
                error = st.ctx.message;
                return false;
            }
            if (st.widened)
                for (std::uint32_t r = 0; r < height; ++r) st.w.Row(rows[r], st.scan.width, samples.data() + std::size_t{r} * rowBytes);
        }
    } catch (const std::bad_alloc&) {
        error = "memory is short";
        return false;
    }
    st.y = height;
    return true;
}

bool ScanThenOpen(std::span<const std::uint8_t> file, const PngLimits& limits, CPngRowReader& reader, PngPicture& header,
                  std::array<bool, kPaletteEntries>& used, std::string& error) {
    CPngRowReader first;
    if (!first.Open(file, limits, header, error)) return false;
    std::vector<std::uint8_t> row(first.RowBytes());
    used.fill(false);
    for (std::uint32_t y = 0; y < header.height; ++y) {
        if (!first.NextRow(row, error)) return false;
        if (header.colour) {
            for (std::size_t i = 3; i < row.size() && !header.transparency; i += 4) header.transparency = row[i] != 0xFF;
        } else {
            for (const std::uint8_t e : row) used[e] = true;
        }
    }
    const bool transparency = header.transparency;  // the whole file's
    if (!reader.Open(file, limits, header, error)) return false;
    header.transparency = transparency;
    return true;
}

bool ReadPng(std::span<const std::uint8_t> file, const PngLimits& limits, PngPicture& picture, std::string& error) {
    CPngRowReader reader;
    if (!reader.Open(file, limits, picture, error) || !reader.ReadAll(picture.samples, error)) return false;
    // A file of colours shows see-through pixels where an alpha is below opaque.
    if (picture.colour)
        for (std::size_t p = 3; p < picture.samples.size() && !picture.transparency; p += 4)
            picture.transparency = picture.samples[p] != 0xFF;
    return true;
}

namespace {

struct WriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStruct() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Each libpng call that may fail jumps back here: one function each, with plain data only.
// `entries` colours in PLTE; the first `alphaCount` entries' alpha in tRNS (those past it are
// opaque).
int ZlibLevel(PngCompression compression) {
    switch (compression) {
        case PngCompression::kFast: return Z_BEST_SPEED;
        case PngCompression::kBest: return Z_BEST_COMPRESSION;
        case PngCompression::kNone: return Z_NO_COMPRESSION;
        case PngCompression::kDefault: break;
    }
    return 6;
}

bool WriteHeader(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height, const png_color* colours,
                 int entries, const png_byte* alpha, int alphaCount, PngCompression compression) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, entries);
    if (alphaCount > 0) png_set_tRNS(png, info, const_cast<png_bytep>(alpha), alphaCount, nullptr);
    // Indexed images gain nothing from the row filters (PIL writes them without too).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, ZlibLevel(compression));
    if (compression == PngCompression::kBest) png_set_compression_mem_level(png, 9);
    if (compression == PngCompression::kNone) png_set_compression_mem_level(png, 1);  // no match buffers to allocate
    png_write_info(png, info);
    return true;
}

bool WriteOneRow(png_structp png, const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, const_cast<png_bytep>(row));
    return true;
}

bool WriteEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

void OnSinkWrite(png_structp png, png_bytep data, png_size_t n);

}  // namespace

struct CPngRowWriter::State {
    WriteStruct ws;
    Context ctx;
    ByteSink sink;
    std::uint32_t width = 0, rowsLeft = 0;
    bool ok = false;
};

namespace {
void OnSinkWrite(png_structp png, png_bytep data, png_size_t n) {
    auto& state = *static_cast<CPngRowWriter::State*>(png_get_io_ptr(png));
    if (!state.sink({data, n})) png_error(png, "the bytes cannot be written");
}
}  // namespace

CPngRowWriter::CPngRowWriter() = default;
CPngRowWriter::~CPngRowWriter() = default;

std::optional<PngCompression> PngCompressionOfWord(std::string_view word) {
    if (word == "default") return PngCompression::kDefault;
    if (word == "fast") return PngCompression::kFast;
    if (word == "best") return PngCompression::kBest;
    if (word == "none") return PngCompression::kNone;
    return std::nullopt;
}

bool CPngRowWriter::Open(ByteSink sink, std::uint32_t width, std::uint32_t height, const Palette& palette,
                         bool transparentZero, PngCompression compression) {
    m_state = std::make_unique<State>();
    State& st = *m_state;
    st.sink = std::move(sink);
    st.width = width;
    st.rowsLeft = height;
    png_color colours[kPaletteEntries];
    for (std::size_t i = 0; i < kPaletteEntries; ++i) colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    st.ws.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st.ctx, OnError, OnWarning);
    if (st.ws.png) st.ws.info = png_create_info_struct(st.ws.png);
    if (!st.ws.png || !st.ws.info) return false;
    png_set_write_fn(st.ws.png, &st, OnSinkWrite, OnFlush);
    const png_byte clear[1] = {0};
    st.ok = WriteHeader(st.ws.png, st.ws.info, width, height, colours, static_cast<int>(kPaletteEntries), clear,
                        transparentZero ? 1 : 0, compression);
    return st.ok;
}

bool CPngRowWriter::Row(std::span<const std::uint8_t> row) {
    if (!m_state || !m_state->ok || m_state->rowsLeft == 0 || row.size() != m_state->width) {
        if (m_state) m_state->ok = false;
        return false;
    }
    --m_state->rowsLeft;
    return m_state->ok = WriteOneRow(m_state->ws.png, row.data());
}

bool CPngRowWriter::Close() {
    if (!m_state || !m_state->ok || m_state->rowsLeft != 0) return false;
    return m_state->ok = WriteEnd(m_state->ws.png, m_state->ws.info);
}

namespace {

void OnBufferWrite(png_structp png, png_bytep data, png_size_t n) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        out.insert(out.end(), data, data + n);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "memory is short");
}

// A whole image in one go (thousands of small ones an export): the header as CPngRowWriter
// writes it, then every row under one error jump.
bool WriteAllRows(png_structp png, png_infop info, const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + std::size_t{y} * width));
    png_write_end(png, info);
    return true;
}

}  // namespace

bool WriteIndexedPng(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                     const Palette& palette, bool transparentZero, std::vector<std::uint8_t>& out, PngCompression compression) {
    std::array<std::uint8_t, kPaletteEntries> alpha;
    alpha.fill(0xFF);
    alpha[0] = 0;
    return WritePalettePng(pixels, width, height, palette, kPaletteEntries, alpha, transparentZero ? 1 : 0, out, compression);
}

bool WritePalettePng(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                     const Palette& palette, std::size_t entries, const std::array<std::uint8_t, kPaletteEntries>& alpha,
                     std::size_t alphaCount, std::vector<std::uint8_t>& out, PngCompression compression) {
    if (pixels.size() != std::size_t{width} * height || entries < 1 || entries > kPaletteEntries || alphaCount > entries)
        return false;
    png_color colours[kPaletteEntries];
    for (std::size_t i = 0; i < kPaletteEntries; ++i) colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    out.clear();
    Context ctx;
    WriteStruct ws;
    ws.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, OnError, OnWarning);
    if (ws.png) ws.info = png_create_info_struct(ws.png);
    if (!ws.png || !ws.info) return false;
    png_set_write_fn(ws.png, &out, OnBufferWrite, OnFlush);
    return WriteHeader(ws.png, ws.info, width, height, colours, static_cast<int>(entries), alpha.data(),
                       static_cast<int>(alphaCount), compression) &&
           WriteAllRows(ws.png, ws.info, pixels.data(), width, height);
}

}  // namespace picture
