#pragma once
// One palette file format a reader and writer each: whether some bytes are its kind, told by
// content alone; the reader, which checks each field it reads against the bytes there; the
// writer (none for PCX). The registry (PaletteFormats.cpp) asks them in a fixed order.
//
//   RIFF PAL   "RIFF", u32 size, "PAL ", "data", u32 chunk size (4 + 4 n), u16 version 0x0300,
//              u16 n, then n entries of red, green, blue, flags (RiffPalette.h)
//   PCX        an 8-bit file's 768-byte palette area behind its marker (Pcx.h)
//   JASC-PAL   text: "JASC-PAL", "0100", n, then n lines "R G B" or "R G B A"; CRLF written
//   GIMP       text: "GIMP Palette", optional "Name:" and "Columns:" lines, "#" comments and
//              empty lines, then lines "R G B" each with an optional name
//   ACT        768 bytes of red, green, blue; or 772, the last four a big-endian u16 count
//              and a big-endian u16 transparent index (0xFFFF: none)
//   Paint.NET  text: ";" comments, then one AARRGGBB a line
//   hex        text: one RRGGBB a line, with or without a leading "#"
//   PNG        an indexed file's PLTE and tRNS; a file of colours gives its (at most 256)
//              colours in the order they first appear, row by row
//   raw        768 bytes of red, green, blue, no value above 63: 6-bit VGA, scaled by
//              (v << 2) | (v >> 4)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/PaletteColours.h"

namespace picture {

struct PaletteCodec {
    PaletteFormat format;
    const char* word;  // how it is asked for
    const char* name;  // how it is named: "a JASC-PAL palette"
    bool (*is)(std::span<const std::uint8_t> file);
    // False, with `error` saying what is wrong and where.
    bool (*read)(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error);
    std::vector<std::uint8_t> (*write)(const PaletteColours& palette);  // null: not written
};

extern const PaletteCodec kRiffCodec;
extern const PaletteCodec kPcxCodec;
extern const PaletteCodec kJascCodec;
extern const PaletteCodec kGimpCodec;
extern const PaletteCodec kActCodec;
extern const PaletteCodec kPaintNetCodec;
extern const PaletteCodec kHexCodec;
extern const PaletteCodec kPngCodec;
extern const PaletteCodec kRawCodec;

// The sizes of the binary layouts, named once.
inline constexpr std::size_t kRgbTableSize = 3 * kPaletteEntries;  // 768: ACT and raw
inline constexpr std::size_t kActTrailerSize = 4;
inline constexpr std::size_t kActSize = kRgbTableSize + kActTrailerSize;  // 772
inline constexpr std::uint16_t kActNoTransparent = 0xFFFF;
inline constexpr std::uint8_t kVgaMax = 63;

// Text formats, read a line at a time: a line's number (from 1) and its text without the
// line end and surrounding blanks.
struct TextLine {
    std::size_t number;
    std::string_view text;
};
// Whether a text file opens with `first` (after a UTF-8 byte order mark, if any).
bool TextOpensWith(std::span<const std::uint8_t> file, std::string_view first);
// Whether a file is text: no control bytes but tab and line ends.
bool IsText(std::span<const std::uint8_t> file);
// The lines of a text file in turn (a UTF-8 byte order mark skipped), each found as it is
// asked for: nothing is held but where the next one begins, however many lines a file has.
class CTextLines {
public:
    explicit CTextLines(std::span<const std::uint8_t> file);
    // The next line; nothing past the last.
    std::optional<TextLine> Next();
    // No line follows the one last given.
    bool AtEnd() const { return m_at >= m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_number = 1;
};
// The first line that is neither empty nor, when `comment` is given, a comment.
std::optional<TextLine> FirstLine(std::span<const std::uint8_t> file, char comment);
// The first `most` words of a line, split at blanks (a line of a million words costs no more).
std::vector<std::string_view> Words(std::string_view text, std::size_t most);
// A decimal 0 ... 255.
std::optional<std::uint8_t> Channel(std::string_view word);
// `digits` hexadecimal digits as a number.
std::optional<std::uint32_t> HexNumber(std::string_view text, std::size_t digits);
// A line as a message quotes it: in quotes, cut at 40 characters.
std::string Quoted(std::string_view text);
// A count as a person reads it: 1,048.
std::string GroupedCount(std::uint64_t n);
// Sets entry `i` of `out` (i < 256).
void SetEntry(PaletteColours& out, std::size_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF);
// "line 5: " for a message.
std::string AtLine(const TextLine& line);
// Text as bytes.
std::vector<std::uint8_t> TextBytes(const std::string& text);

}  // namespace picture
