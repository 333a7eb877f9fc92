// JASC-PAL, Paint Shop Pro's text palette.
#include "picture/Decimal.h"
#include "picture/PaletteCodec.h"

namespace picture {

namespace {

// ReadJasc compares these with whole trimmed lines, while IsJasc needs only the opening bytes to
// match.
constexpr std::string_view kJascMagic = "JASC-PAL";
constexpr std::string_view kJascVersion = "0100";

// A longer first line such as "JASC-PALX" is still claimed here, so that ReadJasc can refuse it by
// naming the line.
bool IsJasc(std::span<const std::uint8_t> file) {
    return TextOpensWith(file, kJascMagic);
}

bool ReadJasc(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    const auto lines = TextLines(file);
    if (!lines) {
        error = "it holds bytes that are not text";
        return false;
    }
    const auto& l = *lines;
    // Reading l[0] needs at least one line. Text that passed IsJasc has one, but an empty file
    // gives an empty list.
    if (l[0].text != kJascMagic) {
        error = "line 1 is " + Quoted(l[0].text) + ", not \"JASC-PAL\"";
        return false;
    }
    if (l.size() < 3) {
        error = "cut short after line " + std::to_string(l.size()) + ": no count of colours";
        return false;
    }
    if (l[1].text != kJascVersion) {
        error = "line 2 is " + Quoted(l[1].text) + ", not the version 0100";
        return false;
    }
    const auto words = Words(l[2].text);
    const auto number = words.size() == 1 ? ParseDecimal(words[0], 3) : std::nullopt;
    // A line with no word, two words or no valid number becomes 0 here, so the range check below
    // refuses it together with a real 0.
    const unsigned count = number.value_or(0);
    if (count < 1 || count > kPaletteEntries) {
        error = "line 3 is " + Quoted(l[2].text) + ", not a count of 1 to 256 colours";
        return false;
    }
    std::size_t i = 0;
    // Here k walks the lines and i the entries stored. The loop stops once the count is reached,
    // so lines after the last counted colour are not looked at.
    for (std::size_t k = 3; k < l.size() && i < count; ++k) {
        const auto rgb = Words(l[k].text);
        // A blank last line ends the loop, and a shortage is then reported as a count: 16 promised
        // and 15 found. A blank line with others after it is refused as a bad colour.
        if (rgb.empty() && k + 1 == l.size()) break;  // the last line end
        std::optional<std::uint8_t> v[4];
        bool ok = rgb.size() == 3 || rgb.size() == 4;
        // The first word that is not a channel value clears ok and ends the loop, so the values
        // dereferenced below are all present.
        for (std::size_t c = 0; ok && c < rgb.size(); ++c) ok = (v[c] = Channel(rgb[c])).has_value();
        if (!ok) {
            error = AtLine(l[k]) + Quoted(l[k].text) + " is not R G B (each 0 to 255, an alpha after them if any)";
            return false;
        }
        SetEntry(out, i++, *v[0], *v[1], *v[2], rgb.size() == 4 ? *v[3] : std::uint8_t{0xFF});
    }
    if (i < count) {
        error = "it says " + std::to_string(count) + " colours and has " + std::to_string(i);
        return false;
    }
    // The count is set only on success; after a refusal some entries may already have been stored
    // in out.
    out.count = count;
    return true;
}

std::vector<std::uint8_t> WriteJasc(const PaletteColours& palette) {
    // CRLF: some readers of the format take no other line end.
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(palette.count) + "\r\n";
    // The alpha column is decided once for the whole palette, so every line has the same number of
    // words.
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
