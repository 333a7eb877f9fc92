#include "cli/Wording.h"

#include "convert/NoteText.h"

namespace zeltool {

std::string WordRefusal(const picture::ColourReport& report) {
    if (report.refused == picture::Refused::kNeedsPalette)
        return "an RGB PNG: its colours need a palette (--palette) to give indices";
    std::string text = report.error;
    if (!report.ownPalette.empty()) text += " (the palette is " + report.ownPalette + "'s own; --palette FILE names the colours)";
    return text;
}

std::string WordNote(const convert::Note& note) { return convert::NoteText(note, WordRefusal(note.colours), false); }

}  // namespace zeltool
