// JASC-PAL, Paint Shop Pro's text palette.
#include "picture/Decimal.h"
#include "picture/PaletteCodec.h"

namespace picture {

namespace {

constexpr std::string_view kJascMagic = "JASC-PAL";
constexpr std::string_view kJascVersion = "0100";

bool IsJasc(std::span<const std::uint8_t> file) {
    // Only the opening is compared, so "JASC-PAL2" is accepted here and refused by ReadJasc, which
    // compares the whole line.
    return TextOpensWith(file, kJascMagic);
}

bool ReadJasc(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    if (!IsText(file)) {
        error = "it holds bytes that are not text";
        return false;
    }
    CTextLines lines(file);
    // Dereferenced unchecked, so the file must have passed IsJasc, which ensures a first line.
    const TextLine magic = *lines.Next();  // a JASC file opens with its magic
    if (magic.text != kJascMagic) {
        error = "line 1 is " + Quoted(magic.text) + ", not \"JASC-PAL\"";
        return false;
    }
    const auto version = lines.Next(), counted = lines.Next();
    if (!counted) {
        error = "cut short after line " + std::to_string(version ? 2 : 1) + ": no count of colours";
        return false;
    }
    if (version->text != kJascVersion) {
        error = "line 2 is " + Quoted(version->text) + ", not the version 0100";
        return false;
    }
    const auto words = Words(counted->text, 2);  // one, and whether another follows
    const auto number = words.size() == 1 ? ParseDecimal(words[0], 3) : std::nullopt;
    // A failed parse becomes 0, so an empty line, "16 colours" and "0" all meet the same refusal.
    const unsigned count = number.value_or(0);
    if (count < 1 || count > kPaletteEntries) {
        error = "line 3 is " + Quoted(counted->text) + ", not a count of 1 to 256 colours";
        return false;
    }
    std::size_t i = 0;
    while (i < count) {
        const auto line = lines.Next();
        if (!line) break;
        const auto rgb = Words(line->text, 5);  // three or four, and whether another follows
        // Leaving the loop here lets a file that is too short get the message about its count. An
        // empty line earlier on is refused as a bad colour.
        if (rgb.empty() && lines.AtEnd()) break;  // the last line end
        std::optional<std::uint8_t> v[4];
        bool ok = rgb.size() == 3 || rgb.size() == 4;
        for (std::size_t c = 0; ok && c < rgb.size(); ++c) ok = (v[c] = Channel(rgb[c])).has_value();
        if (!ok) {
            error = AtLine(*line) + Quoted(line->text) + " is not R G B (each 0 to 255, an alpha after them if any)";
            return false;
        }
        SetEntry(out, i++, *v[0], *v[1], *v[2], rgb.size() == 4 ? *v[3] : std::uint8_t{0xFF});
    }
    if (i < count) {
        error = "it says " + std::to_string(count) + " colours and has " + std::to_string(i);
        return false;
    }
    out.count = count;
    return true;
}

std::vector<std::uint8_t> WriteJasc(const PaletteColours& palette) {
    // CRLF: some readers of the format take no other line end.
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(palette.count) + "\r\n";
    // Decided once for the whole palette, so every line written has the same number of values.
    const bool alpha = palette.HasAlpha();
    for (std::size_t i = 0; i < palette.count; ++i) {
        text += std::to_string(palette.colours[3 * i]) + " " + std::to_string(palette.colours[3 * i + 1]) + " " +
                std::to_string(palette.colours[3 * i + 2]);
        if (alpha) text += " " + std::to_string(palette.alpha[i]);
        text += "\r\n";
    }
    return TextBytes(text);
}

}  // namespace

const PaletteCodec kJascCodec{PaletteFormat::kJasc, "jasc", "a JASC-PAL palette", IsJasc, ReadJasc, WriteJasc};

}  // namespace picture
