// The text palette readers on files of any line structure, made from the input: its first
// byte chooses the format (JASC-PAL, GIMP, Paint.NET, a hex list) and how lines end, each
// byte after it one line: blank, a comment, a colour (its three bytes next), a run of
// blanks and words, or raw bytes. A file of colours, blanks and comments only, as the
// format allows them, is read as exactly those colours; any other is read or refused with
// words, never anything else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "picture/PaletteFormats.h"

namespace {

enum class Format { kJasc, kGimp, kPaintNet, kHex };

std::string Colour(Format format, const std::uint8_t* c, bool spaced) {
    char text[40];
    const std::string pad = spaced ? " \t" : "";
    switch (format) {
        case Format::kJasc:
        case Format::kGimp:
            std::snprintf(text, sizeof text, "%u %u %u", unsigned{c[0]}, unsigned{c[1]}, unsigned{c[2]});
            return pad + text + (format == Format::kGimp && spaced ? "\tname" : "") + pad;
        case Format::kPaintNet:
            std::snprintf(text, sizeof text, "FF%02X%02X%02X", unsigned{c[0]}, unsigned{c[1]}, unsigned{c[2]});
            return pad + text + pad;
        case Format::kHex:
            std::snprintf(text, sizeof text, "%s%02x%02x%02x", spaced ? "#" : "", unsigned{c[0]}, unsigned{c[1]}, unsigned{c[2]});
            return pad + text + pad;
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto format = static_cast<Format>(data[0] & 3);
    const std::string end = (data[0] & 4) ? "\r\n" : "\n";
    std::vector<std::string> lines;
    std::vector<std::uint8_t> colours;
    bool plain = true;  // only colours, blanks and comments, where the format allows them
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint8_t op = data[i] % 5, arg = data[i] / 5;
        if (op == 0) {
            lines.emplace_back(arg % 2 ? " \t " : "");
            plain = plain && format != Format::kJasc;  // a JASC file has no blank lines among its colours
        } else if (op == 1) {
            // Paint.NET's comments open with ";", GIMP's with "#", a hex list's with either;
            // JASC-PAL has none.
            const bool semicolon = format == Format::kPaintNet || (format == Format::kHex && arg % 2);
            lines.emplace_back(semicolon ? "; note" : "# note");
            plain = plain && format != Format::kJasc;
        } else if (op == 2 && i + 3 < size) {
            lines.push_back(Colour(format, data + i + 1, arg % 2));
            colours.insert(colours.end(), data + i + 1, data + i + 4);
            i += 3;
        } else if (op == 3) {
            std::string words;
            for (std::size_t w = 0; w < std::size_t{arg} * 97; ++w) words += (w % 3 ? "12 " : "\tx ");
            lines.push_back(words);
            plain = false;
        } else {
            const std::size_t n = std::min<std::size_t>(arg % 16, size - i - 1);
            lines.emplace_back(reinterpret_cast<const char*>(data + i + 1), n);
            i += n;
            plain = false;
        }
    }
    const std::size_t count = colours.size() / 3;
    std::string text;
    if (format == Format::kJasc) text = "JASC-PAL" + end + "0100" + end + std::to_string(count) + end;
    if (format == Format::kGimp) text = "GIMP Palette" + end + "Name: fuzz" + end;
    if (format == Format::kPaintNet) text = "; paint.net Palette File" + end;
    for (const std::string& line : lines) text += line + end;
    const std::vector<std::uint8_t> file(text.begin(), text.end());

    const auto read = picture::ReadPaletteFile(file);
    if (!read.palette) {
        fuzz::Check(!read.error.empty(), "a refusal without words");
        fuzz::Check(!plain || count == 0 || count > picture::kPaletteEntries, "a plain file of 1 to 256 colours refused");
        return 0;
    }
    const picture::PaletteColours& p = *read.palette;
    fuzz::Check(p.count >= 1 && p.count <= picture::kPaletteEntries, "a palette of no colours or of more than 256");
    if (!plain || count == 0 || count > picture::kPaletteEntries) return 0;
    fuzz::Check(p.count == count, "a plain file read with another count of colours");
    fuzz::Check(std::equal(colours.begin(), colours.end(), p.colours.begin()), "a plain file read with other colours");
    return 0;
}
