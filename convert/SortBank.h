#pragma once
// A bank's palette sorted with the picture kept (zeltool sort): the entries of a range put in
// order by lightness, hue or use, and every image's indices through the same table (0 stays
// 0), so that every pixel keeps its colour. The sorted palette is written first, then the
// bank, each only once it is complete; nothing is written when either can't be.
#include <cstdint>
#include <string>

#include "convert/Outcome.h"
#include "picture/PaletteEdit.h"
#include "picture/PaletteFormats.h"

namespace convert {

struct SortJob {
    std::string bank;
    std::string output;  // the bank itself when empty
    picture::PaletteColours palette;
    std::string paletteName;
    std::size_t lo = 1, hi = 255;
    picture::SortKey key = picture::SortKey::kLightness;
    picture::Reserved reserved;
    std::string paletteOut;
    picture::PaletteFormat format = picture::PaletteFormat::kRiff;
};

struct SortOutcome {
    bool written = false;
    bool cancelled = false;
    std::string error;  // why nothing was written, naming the file
    std::uint64_t images = 0;
    std::size_t moved = 0;  // entries that took another place
    picture::PaletteColours sorted;
};

SortOutcome SortBank(const SortJob& job, const JobControl& control = {});

}  // namespace convert
