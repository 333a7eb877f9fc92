#pragma once
// How zelview tells what an export or an import came to: the result line, then what was
// skipped or refused and why, in the facts' own words (no option is named: the window has
// menus, not options).
#include <cstdint>
#include <optional>
#include <string>

#include "convert/Outcome.h"

namespace zelview {

// A count as a person reads it: 1,200 and 100,000 (groups of three digits).
std::string Grouped(std::uint64_t n);
// What a long job is doing, for its progress dialog: "Exporting 1,200 of 100,000 images…".
std::string ProgressText(const std::string& doing, std::uint64_t done, std::uint64_t total, const std::string& things);
// A job's result line: "1,200 png files from 100,000 exported", then "; cancelled." where it was.
std::string ResultLine(const convert::Outcome& outcome, const std::string& things, const std::string& done);

// The most pixels the clipboard is given: an image (or selection) above it is refused,
// since a clipboard holds its picture whole.
inline constexpr std::uint64_t kClipboardMost = std::uint64_t{64} << 20;
// Why a copy of `count` images of width x height from image `first` on is refused: "image 0
// is 65535 x 65535, too large for the clipboard"; nothing when it fits.
std::optional<std::string> ClipboardRefusal(std::uint64_t first, std::uint64_t count, std::uint32_t width, std::uint32_t height);

// A refusal of the colour rules or the reader, as the window says it.
std::string RefusalText(const picture::ColourReport& report);
// `line`, then a line for each of the first notes, then how many more there were.
std::string ExportReport(const convert::Outcome& outcome, const std::string& line);

}  // namespace zelview
