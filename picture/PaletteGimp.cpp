// GIMP's .gpl palette (also Inkscape's, Krita's and Aseprite's).
#include <cstdio>

#include "picture/PaletteCodec.h"

namespace picture {

namespace {

// Recognises, reads and writes the palette, its three functions handed out through the codec
// record at the end. Reading walks the file once with a single line cursor: blank lines, "#" lines
// and the columns field are passed over, the name field fills the palette's name, and anything
// else must be a colour. Entries are stored as they are read but the count is set last, so after a
// failure `out` may hold part of a palette.
constexpr std::string_view kGimpMagic = "GIMP Palette";
constexpr std::string_view kNameField = "Name:";
constexpr std::string_view kColumnsField = "Columns:";
constexpr std::size_t kWrittenColumns = 16;

bool IsGimp(std::span<const std::uint8_t> file) {
    return TextOpensWith(file, kGimpMagic);
}

bool Field(std::string_view text, std::string_view field) { return text.substr(0, field.size()) == field; }

bool ReadGimp(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    if (!IsText(file)) {
        error = "it holds bytes that are not text";
        return false;
    }
    CTextLines lines(file);
    // Dropped without a look: the caller must have asked IsGimp first.
    lines.Next();  // the magic
    std::size_t count = 0;
    while (const auto next = lines.Next()) {
        const TextLine& line = *next;
        if (line.text.empty() || line.text.front() == '#') continue;
        if (Field(line.text, kNameField)) {
            std::string_view name = line.text.substr(kNameField.size());
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
            out.name = std::string(name);
            continue;
        }
        if (Field(line.text, kColumnsField)) continue;
        // Stopping at three leaves a name with blanks unsplit: "255 128 0 Deep orange" gives
        // "255", "128", "0".
        const auto words = Words(line.text, 3);  // a name may follow
        std::optional<std::uint8_t> v[3];
        bool ok = words.size() >= 3;
        // Testing `ok` first keeps words[c] in range when the line has fewer than three words.
        for (std::size_t c = 0; ok && c < 3; ++c) ok = (v[c] = Channel(words[c])).has_value();
        if (!ok) {
            error = AtLine(line) + Quoted(line.text) + " is not R G B (each 0 to 255, a name after them if any)";
            return false;
        }
        // Tested before storing, since entry 256 would lie past the end of the arrays.
        if (count == kPaletteEntries) {
            // The colours that follow are counted, to say how many there are.
            std::size_t total = count + 1;
            while (const auto rest = lines.Next()) {
                const auto w = Words(rest->text, 3);
                // Lines that are not colours are passed over here, not refused: the file already
                // fails.
                if (w.size() >= 3 && Channel(w[0]) && Channel(w[1]) && Channel(w[2])) ++total;
            }
            error = "it has " + GroupedCount(total) + " colours, and a palette holds at most 256";
            return false;
        }
        SetEntry(out, count++, *v[0], *v[1], *v[2]);
    }
    if (count == 0) {
        error = "it has no colours";
        return false;
    }
    out.count = count;
    return true;
}

std::vector<std::uint8_t> WriteGimp(const PaletteColours& palette) {
    std::string text = "GIMP Palette\nName: " + (palette.name.empty() ? std::string("zeltools palette") : palette.name) +
                       "\nColumns: " + std::to_string(kWrittenColumns) + "\n#\n";
    char line[48];
    for (std::size_t i = 0; i < palette.count; ++i) {
        // Alpha is left out. Entry 7 of 7, 248, 3 becomes "  7 248   3", a tab and "Index 7".
        std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", unsigned{palette.colours[3 * i]},
                      unsigned{palette.colours[3 * i + 1]}, unsigned{palette.colours[3 * i + 2]}, i);
        text += line;
    }
    return TextBytes(text);
}

}  // namespace

const PaletteCodec kGimpCodec{PaletteFormat::kGimp, "gpl", "a GIMP palette", IsGimp, ReadGimp, WriteGimp};

}  // namespace picture
