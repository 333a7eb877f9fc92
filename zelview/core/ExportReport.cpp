/*
 * Builds the sentences a window shows while a job runs and after it ends, as plain strings with no
 * state kept between calls. ExportReport takes a finished first line, such as one from ResultLine,
 * and adds the notes below it, passing each note's colour report through RefusalText.
 */
#include "zelview/core/ExportReport.h"

#include "convert/NoteText.h"
#include "tool/Series.h"

namespace zelview {

namespace {
// A box holds this many note lines; the rest are counted.
constexpr std::size_t kLinesShown = 12;
}  // namespace

std::string Grouped(std::uint64_t n) { return tool::Grouped(n); }

std::string ProgressText(const std::string& doing, std::uint64_t done, std::uint64_t total, const std::string& things) {
    return doing + " " + Grouped(done) + " of " + Grouped(total) + " " + things + "\u2026";
}

std::string ResultLine(const convert::Outcome& outcome, const std::string& things, const std::string& done) {
    return tool::Counted(outcome.done, things, true) + " from " + Grouped(outcome.total) + " " + done +
           (outcome.cancelled ? "; cancelled." : ".");
}

std::optional<std::string> ClipboardRefusal(std::uint64_t first, std::uint64_t count, std::uint32_t width, std::uint32_t height) {
    // Widened to 64 bits first, since 65536 x 65536 would wrap to 0 in 32. The limit itself still
    // fits: one 8192 x 8192 image is exactly 67,108,864 pixels, two are refused.
    if (std::uint64_t{width} * height * count <= kClipboardMost) return std::nullopt;
    const std::string size = tool::Num(width) + " x " + tool::Num(height);
    if (count == 1) return "image " + tool::Num(first) + " is " + size + ", too large for the clipboard";
    return Grouped(count) + " images of " + size + " are too large for the clipboard together";
}

std::string RefusalText(const picture::ColourReport& report) {
    std::string text = report.error;
    if (!report.ownPalette.empty()) text += " (the palette is " + report.ownPalette + "'s own)";
    return text;
}

std::string ExportReport(const convert::Outcome& outcome, const std::string& line) {
    std::string text = line;
    std::size_t shown = 0;
    for (const convert::Note& note : outcome.notes) {
        if (shown == kLinesShown) break;
        text += "\n" + convert::NoteText(note, RefusalText(note.colours), true);
        ++shown;
    }
    // Notes held but past the box's limit, plus those the outcome only counted: 15 held and 5 left
    // out give 3 + 5 = 8.
    const std::uint64_t more = outcome.notes.size() - shown + outcome.NotesLeftOut();
    if (more > 0) text += "\n" + tool::Num(more) + " more not shown";
    return text;
}

}  // namespace zelview
