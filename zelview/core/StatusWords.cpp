/*
 * Builds the sentences the windows show from plain values, without keeping any state. The
 * functions share two helpers: RgbText writes each colour, and NotesText joins remarks behind a
 * file's name. An empty result means there is nothing to say. The empty window's words take their
 * names and keys from the command table, so they follow it when it changes.
 */
#include "zelview/core/StatusWords.h"

#include "zelview/core/Commands.h"

namespace zelview {

std::string RgbText(const picture::Palette& palette, unsigned index) {
    // The palette is a flat row of three bytes an entry: index 7 is at 21, 22 and 23. The index
    // must be below the number of entries, as it isn't checked here.
    const std::size_t at = 3 * std::size_t{index};
    return std::to_string(palette[at]) + " " + std::to_string(palette[at + 1]) + " " + std::to_string(palette[at + 2]);
}

std::string PointText(const CDocument& doc, const GridPoint& point, const std::string& fault, std::uint64_t storedBytes,
                      std::optional<unsigned> index, const picture::Palette& palette) {
    std::string text = "image " + std::to_string(doc.Label(point.cell)) + ": " + std::to_string(doc.CellWidth()) + " x " +
                       std::to_string(doc.CellHeight());
    if (doc.GetKind() == Kind::Bank) text += ", " + std::to_string(storedBytes) + " bytes stored";
    // A fault takes the place of the pixel even when an index is given. With neither, the text
    // ends after the size and, for a bank, the stored bytes.
    if (!fault.empty()) {
        text += "; " + fault;
    } else if (index) {
        text += "; pixel (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ") index " + std::to_string(*index) +
                " = " + RgbText(palette, *index);
    }
    return text;
}

std::string SwatchText(const picture::Palette& palette, unsigned index) {
    return "index " + std::to_string(index) + " = " + RgbText(palette, index) + ": its pixels marked";
}

std::string WrongSizeText(std::uint32_t width, std::uint32_t height, std::uint32_t bankWidth, std::uint32_t bankHeight) {
    return std::to_string(width) + " x " + std::to_string(height) + ", not " + std::to_string(bankWidth) + " x " +
           std::to_string(bankHeight) + " as the images of the bank";
}

std::string NotesText(const std::string& name, const std::vector<std::string>& notes) {
    // Without notes not even the name is given, so a caller can test for empty text.
    if (notes.empty()) return {};
    std::string text = name + ": ";
    for (std::size_t i = 0; i < notes.size(); ++i) text += (i ? "; " : "") + notes[i];
    return text;
}

// The label and the place are written as they come, so the caller does the counting from one.
// Having no rate is what says "paused".
std::string FrameText(std::uint64_t label, std::size_t place, std::size_t size, std::optional<int> playingFps) {
    return "image " + std::to_string(label) + ": frame " + std::to_string(place) + " of " + std::to_string(size) + ", " +
           (playingFps ? "playing at " + std::to_string(*playingFps) + " fps" : std::string("paused"));
}

std::string PaletteLoadText(const std::string& name, const std::string& note, std::size_t count) {
    std::vector<std::string> said;
    if (!note.empty()) said.push_back(note);
    // A short palette gets a second remark: with 16 colours the first black index is 16, as
    // indices start at 0. A full one without a note leaves the list empty, and so the text.
    if (count < picture::kPaletteEntries)
        said.push_back(std::to_string(count) + " colours: indices " + std::to_string(count) + " ... 255 show black");
    return NotesText(name, said);
}

std::string PaletteWrittenText(const std::string& name, const char* formatName, std::size_t count) {
    return name + ": " + formatName + " of " + std::to_string(count) + " colours written";
}

// The zoom is a whole factor, so 3 is written as 300 %.
std::string ZoomText(int zoom) { return "zoom " + std::to_string(zoom * 100) + " %"; }

std::string DrawColoursText(std::uint8_t primary, std::uint8_t secondary, const picture::Palette& palette) {
    return "primary " + std::to_string(primary) + " = " + RgbText(palette, primary) + ", secondary " + std::to_string(secondary) + " = " +
           RgbText(palette, secondary);
}

std::string EmptyWindowText() {
    const auto named = [](CommandId id) {
        const Command& c = CommandOf(id);
        // Only the first of a command's keys is named, and a command without keys gets no
        // brackets.
        return PlainText(c.text) + (c.keys.empty() ? std::string() : std::string(" (") + c.keys.front() + ")");
    };
    return "Nothing is open yet.\n\nOpen a bank, a raw series, a PCX or a PNG file with File > " + named(CommandId::kOpen) +
           ", or drop one here.\nStart a bank of your own with File > " + named(CommandId::kNewBank) + ".";
}

}  // namespace zelview
