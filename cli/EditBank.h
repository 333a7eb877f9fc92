#pragma once
// zeltool's edits of a bank in place, for scripts: replace, insert, delete, move, flip and
// resize images,
// each one step of the edit model and one save (temporary file, fsync, rename), so that a
// refused or failed command leaves the bank as it was.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "picture/ColourRules.h"
#include "picture/ImageOps.h"
#include "picture/Palette.h"

namespace zeltool {

struct EditJob {
    std::string command;  // replace, insert, delete, move, flip or resize
    std::string bank;
    std::uint64_t index = 0;             // replace, insert: where
    std::vector<std::string> files;      // replace, insert: the PNG files, in order
    std::uint64_t from = 0, to = 0;      // delete, move: the images
    std::uint64_t before = 0;            // move: where they go
    bool horizontal = false;             // flip: left to right, else top to bottom
    std::uint32_t width = 0, height = 0;  // resize: the new canvas
    picture::Anchor anchor = picture::Anchor::kCenter;
    std::optional<picture::Palette> palette;  // the colours the files' pixels are held against
    std::size_t paletteEntries = picture::kPaletteEntries;
    std::string paletteName;
    picture::ColourOptions colours;
    bool force = false;  // --force: a read-only bank replaced too
};

// Runs the edit; prints "1 image replaced; sprites.zel holds 8 images." on `out`, or the
// refusal on `err`. The exit status of the other commands.
int EditBank(const EditJob& job, std::FILE* out, std::FILE* err);

}  // namespace zeltool
