// The two palettes of one hexadecimal colour a line: Paint.NET's AARRGGBB with ";" comments,
// and the plain RRGGBB list (with or without "#") that palette sites hand out, with comment
// lines of ";" or "# ".
#include <cstdio>

#include "picture/PaletteCodec.h"

namespace picture {

namespace {

constexpr char kPaintNetComment = ';';
constexpr std::size_t kPaintNetDigits = 8;
constexpr std::size_t kHexDigits = 6;

// Takes off one "#" at most; a second one stays and makes the line invalid.
std::string_view HexPart(std::string_view text) { return !text.empty() && text.front() == '#' ? text.substr(1) : text; }

// A comment of a hex list, as palette sites and editors write them: a line that opens with
// ";", or with "#" and then a blank or nothing ("#102030" is a colour).
bool HexComment(std::string_view text) {
    return !text.empty() && (text.front() == ';' || (text.front() == '#' && (text.size() == 1 || text[1] == ' ' || text[1] == '\t')));
}

// The first line that is neither empty nor a comment of a hex list.
std::optional<TextLine> FirstHexLine(std::span<const std::uint8_t> file) {
    CTextLines lines(file);
    while (const auto line = lines.Next())
        if (!line->text.empty() && !HexComment(line->text)) return line;
    return std::nullopt;
}

bool IsPaintNet(std::span<const std::uint8_t> file) {
    const auto first = FirstLine(file, kPaintNetComment);
    return first && HexNumber(first->text, kPaintNetDigits) && IsText(file);
}

bool IsHex(std::span<const std::uint8_t> file) {
    const auto first = FirstHexLine(file);
    return first && HexNumber(HexPart(first->text), kHexDigits) && IsText(file);
}

// Each line that is not empty (nor a comment, where the format has them) is one colour.
bool ReadLines(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error, bool paintNet) {
    CTextLines lines(file);
    std::size_t count = 0;
    while (const auto next = lines.Next()) {
        const TextLine& line = *next;
        if (line.text.empty() || (paintNet ? line.text.front() == kPaintNetComment : HexComment(line.text))) continue;
        const auto value = paintNet ? HexNumber(line.text, kPaintNetDigits) : HexNumber(HexPart(line.text), kHexDigits);
        if (!value) {
            error = AtLine(line) + Quoted(line.text) + (paintNet ? " is not AARRGGBB" : " is not RRGGBB");
            return false;
        }
        if (count == kPaletteEntries) {
            error = AtLine(line) + "a 257th colour, and a palette holds at most 256";
            return false;
        }
        const std::uint32_t v = *value;
        SetEntry(out, count++, static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v), paintNet ? static_cast<std::uint8_t>(v >> 24) : std::uint8_t{0xFF});
    }
    out.count = count;
    return true;
}

bool ReadPaintNet(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    return ReadLines(file, out, error, true);
}
bool ReadHex(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    return ReadLines(file, out, error, false);
}

std::string HexOf(const PaletteColours& palette, std::size_t i, bool alpha) {
    // Eight digits and the terminating zero need 9 bytes.
    char text[12];
    const std::uint8_t* c = &palette.colours[3 * i];
    if (alpha)
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", unsigned{palette.alpha[i]}, unsigned{c[0]}, unsigned{c[1]},
                      unsigned{c[2]});
    else
        std::snprintf(text, sizeof text, "%02x%02x%02x", unsigned{c[0]}, unsigned{c[1]}, unsigned{c[2]});
    return text;
}

// Both header lines start with ";", so ReadLines skips them; the count there is not read back.
std::vector<std::uint8_t> WritePaintNet(const PaletteColours& palette) {
    std::string text = "; paint.net Palette File\r\n; Colors: " + std::to_string(palette.count) + "\r\n";
    for (std::size_t i = 0; i < palette.count; ++i) text += HexOf(palette, i, true) + "\r\n";
    return TextBytes(text);
}

// Alpha is dropped, and each entry reads back as opaque.
std::vector<std::uint8_t> WriteHex(const PaletteColours& palette) {
    std::string text;
    for (std::size_t i = 0; i < palette.count; ++i) text += HexOf(palette, i, false) + "\n";
    return TextBytes(text);
}

}  // namespace

// The registry holds this codec ahead of the plain list's.
const PaletteCodec kPaintNetCodec{PaletteFormat::kPaintNet, "txt", "a Paint.NET palette", IsPaintNet, ReadPaintNet,
                                  WritePaintNet};
const PaletteCodec kHexCodec{PaletteFormat::kHex, "hex", "a hex colour list", IsHex, ReadHex, WriteHex};

}  // namespace picture
