#pragma once
// PNG files (a numbered series, or the cells of one sheet) or a GIF's frames into a new bank.
// Each pixel's index comes from the colour rules (picture/ColourRules.h): a file whose stored
// indices mean the target's colours keeps them exactly; one that a paint program renumbered
// is matched by colour, and says so. The bank is written only when every file (or frame) was
// accepted; until then, and after a refusal or a cancel, the old bank stays as it was.
#include <cstdint>
#include <optional>
#include <string>

#include "convert/Outcome.h"
#include "picture/ColourRules.h"
#include "picture/Palette.h"

namespace convert {

struct ImportJob {
    std::string output;
    std::string base;
    std::uint32_t from = 0;
    std::optional<std::uint32_t> to;   // default: the last n with every file from `from` to n
    std::optional<std::string> sheet;  // the cells of this one file instead of a series
    std::optional<std::string> gif;    // the frames of this GIF instead of a series
    std::uint32_t width = 0, height = 0;  // of a sheet's cells
    std::optional<std::uint64_t> count;   // of a sheet's cells or a GIF's frames, default all
    // The colours the indices stand for, and the file's name for the notes; without it, a
    // series is held against its first file's own colours, a GIF against its own table.
    std::optional<picture::Palette> palette;
    std::size_t paletteEntries = picture::kPaletteEntries;  // the colours it has (from 1)
    std::string paletteName;
    picture::ColourOptions colours;  // remap, dither, reserved indices
    // A file of a series of more pixels than this is read row by row, twice (the first pass
    // for what the rules need of the whole file), never held whole (tests: 0, every file).
    std::uint64_t streamAbove = std::uint64_t{1} << 22;
};

Outcome Import(const ImportJob& job, const JobControl& control = {});

// The GIF side (ImportGif.cpp): the frames composed as a viewer shows them, as a bank of the
// GIF's screen size.
Outcome ImportGif(const ImportJob& job, const JobControl& control);

// The rules against the job's palette, when it names one.
std::optional<picture::CColourRules> PaletteRules(const ImportJob& job);

// A file that cannot be read at all: not there, or there and unreadable.
Note UnreadableNote(const std::string& name);
// A sheet (or a GIF) with `have` cells (frames), fewer than the `asked`.
Note TooFewNote(const std::string& name, std::uint64_t have, std::uint64_t asked, bool frames);

}  // namespace convert
