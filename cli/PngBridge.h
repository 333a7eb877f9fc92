#pragma once
// The trip between a bank and indexed PNG files (or an animated GIF): export writes each
// image's indices as they are, in a palette's colours; import gives each pixel its index by the colour rules
// (picture/ColourRules.h) and writes the same bank a pack of raw files with those indices
// would write. A file whose stored indices mean the target's colours keeps them exactly;
// one that a paint program renumbered is matched by colour, and says so. Both report what
// they handled as "N ... from M ..." and name every image or file they could not handle on
// `err`, with the import's notes.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "picture/ColourRules.h"
#include "picture/Palette.h"

namespace zeltool {

struct ExportJob {
    std::string bank;
    std::string base;                  // NAME<n>.png, unless a sheet is written
    std::optional<std::string> sheet;  // all the images of the range into this one file
    std::uint32_t columns = 16;        // of the sheet
    std::optional<std::string> gif;    // all the images of the range as the frames of this GIF
    std::uint32_t fps = 10;            // of the GIF
    std::uint32_t from = 0, to = 0;    // as the bank check left them; walked in ascending order
    picture::Palette palette{};
    bool transparentZero = true;       // a tRNS chunk that makes index 0 transparent
};

struct ImportJob {
    std::string output;
    std::string base;
    std::uint32_t from = 0;
    std::optional<std::uint32_t> to;   // default: the last n with every file from `from` to n
    std::optional<std::string> sheet;  // the cells of this one file instead of a series
    std::optional<std::string> gif;    // the frames of this GIF instead of a series
    std::uint32_t width = 0, height = 0;  // of a sheet's cells
    std::optional<std::uint64_t> count;   // of a sheet's cells or a GIF's frames, default all
    // The colours the indices stand for (--palette), and the file's name for the notes;
    // without it, a series is held against its first file's own colours.
    std::optional<picture::Palette> palette;
    std::string paletteName;
    picture::ColourOptions colours;  // --remap, --dither
};

// What an export or import handled, of how many.
struct Outcome {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool Complete() const { return done == total; }
};

// Writes the images (PNG files, a sheet or a GIF); prints the result line on `out`.
Outcome ExportPng(const ExportJob& job, std::FILE* out, std::FILE* err);
// Builds the bank only when every PNG (or GIF frame) was accepted; prints the result line
// on `out`.
Outcome ImportPng(const ImportJob& job, std::FILE* out, std::FILE* err);

// The GIF side of the two (GifBridge.cpp): the range as an animation's frames, and a GIF's
// frames, composed as a viewer shows them, as a bank of the GIF's screen size.
class CRangeImages;
Outcome ExportGif(const ExportJob& job, CRangeImages& images, std::uint32_t width, std::uint32_t height,
                  std::uint64_t lo, std::uint64_t hi, std::FILE* err);
Outcome ImportGif(const ImportJob& job, std::FILE* err);

}  // namespace zeltool
