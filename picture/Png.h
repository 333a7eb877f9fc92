#pragma once
// PNG files, the form paint programs (and the game's artists) exchange 8-bit images in.
// Writing gives colour type 3 with 8 bits, a palette of all 256 entries and, if asked, a
// tRNS chunk that makes index 0 fully transparent. Reading gives what a file holds before
// any index is decided (the colour rules of ColourRules.h decide them):
//   - palette files of 1, 2, 4 or 8 bits: the stored indices, the file's own colours and
//     the alpha its tRNS chunk gives each entry;
//   - 8-bit grayscale: the values, with the grayscale ramp as the file's colours (a tRNS
//     gray value is a transparent entry);
//   - RGB or RGBA, and every other file of colours (16 bits a channel in any colour type,
//     grayscale of 1, 2 or 4 bits, grayscale with alpha): each pixel's red, green, blue and
//     alpha at 8 bits (RGB and gray pixels are opaque but for the one colour a tRNS chunk
//     names, compared as stored). n-bit values are scaled as the PNG standard scales them,
//     16-bit ones rounded, (v * 255 + 32767) / 65535: a widened 8-bit 0xABAB is 0xAB exactly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/Palette.h"

namespace picture {

// The eight bytes every PNG file opens with.
inline constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// What a reader may accept, checked against the file's header before anything is
// allocated: its sides, and the bytes its pixels take once decoded.
struct PngLimits {
    std::uint32_t maxWidth = 65535;
    std::uint32_t maxHeight = 65535;
    std::uint64_t maxBytes = 0xFFFFFFFFu;
};

// A PNG file as it was read.
struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool colour = false;                 // colours: `samples` holds R, G, B, A a pixel
    bool gray = false;                   // 8-bit grayscale: `colours` is the ramp
    std::vector<std::uint8_t> samples;   // an index (or gray value) a pixel, or R, G, B, A
    Palette colours{};                   // an indexed file's own colours...
    std::size_t entries = 0;             // ... as many as its PLTE holds (256 for grayscale)
    std::array<std::uint8_t, kPaletteEntries> alpha{};  // each entry's, from tRNS (255: opaque)
    // The file can show a see-through pixel: a tRNS chunk that makes an entry or a colour
    // less than opaque, or an RGBA pixel whose alpha is below 255.
    bool transparency = false;
    // What the file is, as a refusal names it: "an RGBA PNG", "a 16-bit grey PNG", "a GIF of
    // colours"; empty for one that gives indices.
    const char* kind = "";
    // What was read other than as the file says, for the user ("its tRNS chunk has 6 entries,
    // more than the 4 of its palette: the first 4 are taken"); empty for most files.
    std::string note;
};

// The most bytes a row may take, as stored or as handed on: libpng holds a row or two of the
// first, a reader one of the second, whatever the file's width.
inline constexpr std::uint64_t kMaxPngRowBytes = std::uint64_t{16} << 20;

// A PNG file read a row at a time, for a picture too large to hold. Open gives what the file
// is, as ReadPng would (a PngPicture without its samples: its size, its kind, its own colours
// and tRNS; a file of colours' transparency as its tRNS says, before any alpha is seen), then
// NextRow each row's samples in turn, laid out as ReadPng lays them out.
class CPngRowReader {
public:
    CPngRowReader();
    ~CPngRowReader();
    CPngRowReader(const CPngRowReader&) = delete;
    CPngRowReader& operator=(const CPngRowReader&) = delete;

    // False, with `error`, as ReadPng refuses a file. Nothing of the image data is decoded
    // yet. An interlaced file's passes each cover the whole picture: they are all read at its
    // first row, into memory up to 32 MiB and beyond that into a temporary file.
    bool Open(std::span<const std::uint8_t> file, const PngLimits& limits, PngPicture& header, std::string& error);
    // The bytes of one row: width, or 4 x width for colours.
    std::size_t RowBytes() const;
    // The next row into `row` (RowBytes() bytes). False, with `error`, when the file breaks
    // (after the last row, what follows the image data is checked too).
    bool NextRow(std::span<std::uint8_t> row, std::string& error);
    // Every row at once, instead of NextRow (ReadPng).
    bool ReadAll(std::vector<std::uint8_t>& samples, std::string& error);

    struct State;  // libpng's, behind its callbacks

private:
    std::unique_ptr<State> m_state;
};

// The first of two passes over a file read row by row: what the colour rules need of the
// whole file before its first row is given indices (the indices it uses; for a file of
// colours, whether a pixel is less than opaque, in `header.transparency`), then `reader`
// opened again at its first row. False, with `error`, as the reader refuses the file.
bool ScanThenOpen(std::span<const std::uint8_t> file, const PngLimits& limits, CPngRowReader& reader, PngPicture& header,
                  std::array<bool, kPaletteEntries>& used, std::string& error);

// How many frames an animated PNG (APNG) says it has, from its acTL chunk, which comes before
// its image data: 0 for a plain PNG, or for bytes that are no PNG. Only the chunks' lengths
// are walked.
std::uint32_t PngAnimationFrames(std::span<const std::uint8_t> file);

// Reads the PNG file `file` into `picture` (whose buffers are reused). False, with `error`
// saying why, for anything that is not a whole, well-formed PNG of a kind above: a failed
// CRC, a file cut short, bytes after its end, a size past the limits.
bool ReadPng(std::span<const std::uint8_t> file, const PngLimits& limits, PngPicture& picture, std::string& error);

// How hard a writer deflates the image data. The default is what PIL and most programs use
// (zlib's level 6), which gives files of their size; fast is zlib's fastest level, best its
// strongest, none stores the rows as they are. Every one keeps exactly the same indices.
enum class PngCompression { kDefault, kFast, kBest, kNone };
// "default", "fast", "best", "none".
std::optional<PngCompression> PngCompressionOfWord(std::string_view word);

// Where a writer's bytes go, as they come (a file, a buffer); false when it cannot take them.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;

// An indexed PNG written row by row into a sink, for an image too large to hold: the same
// bytes WriteIndexedPng gives for the same rows.
class CPngRowWriter {
public:
    CPngRowWriter();
    ~CPngRowWriter();
    CPngRowWriter(const CPngRowWriter&) = delete;
    CPngRowWriter& operator=(const CPngRowWriter&) = delete;

    // Starts the file of width x height; false when memory is short or the sink refused.
    bool Open(ByteSink sink, std::uint32_t width, std::uint32_t height, const Palette& palette, bool transparentZero,
              PngCompression compression = PngCompression::kDefault);
    // The next row, `width` indices. False once anything failed.
    bool Row(std::span<const std::uint8_t> row);
    // After the last row: the end of the file. False when anything failed, or rows are missing.
    bool Close();

    struct State;  // libpng's, behind its callbacks

private:
    std::unique_ptr<State> m_state;
};

// Encodes width * height indices as an indexed PNG into `out` (replacing what it held).
// False only when memory is short.
bool WriteIndexedPng(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                     const Palette& palette, bool transparentZero, std::vector<std::uint8_t>& out,
                     PngCompression compression = PngCompression::kDefault);

// The same with a palette of `entries` colours (1 ... 256) and the first `alphaCount` of
// them given their `alpha` in a tRNS chunk (0: none). False when the arguments don't fit.
bool WritePalettePng(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                     const Palette& palette, std::size_t entries, const std::array<std::uint8_t, kPaletteEntries>& alpha,
                     std::size_t alphaCount, std::vector<std::uint8_t>& out,
                     PngCompression compression = PngCompression::kDefault);

}  // namespace picture
