#include "cli/Wording.h"

#include "convert/NoteText.h"

#include <vector>

namespace zeltool {

std::string WordRefusal(const picture::ColourReport& report) {
    if (report.refused == picture::Refused::kNeedsPalette) {
        // The option that gives one, named where the rules' words say what is missing.
        std::string text = report.error;
        const std::string missing = "need a palette";
        if (const auto at = text.find(missing); at != std::string::npos) text.insert(at + missing.size(), " (--palette)");
        return text;
    }
    // The refusals a remap takes: a colour the palette lacks, or has at index 0 alone, and a
    // pixel neither opaque nor see-through.
    const bool remapTakes = report.refused == picture::Refused::kNotInPalette ||
                            report.refused == picture::Refused::kOnlyBackground ||
                            report.refused == picture::Refused::kPartlyTransparent;
    std::vector<std::string> hints;
    if (!report.ownPalette.empty()) hints.push_back("the palette is " + report.ownPalette + "'s own; --palette FILE names the colours");
    // A hint only for an option that was not given.
    if (remapTakes && !report.remapping) hints.push_back("--remap takes the nearest palette colour");
    std::string text = report.error;
    for (std::size_t i = 0; i < hints.size(); ++i) text += (i == 0 ? " (" : "; ") + hints[i];
    return hints.empty() ? text : text + ")";
}

std::string WordNote(const convert::Note& note) { return convert::NoteText(note, WordRefusal(note.colours), true); }

}  // namespace zeltool
