#pragma once
// Palette > Move Bank to Palette, the same for both windows: the indices the bank's images
// use (read on a job's thread), why the bank cannot move from the palette shown, every image's
// new pixels for a dither (on a job's thread), and the words for what moved. The recolour
// table itself is convert's (MakeRecolourTable); the step is the viewer's (MoveToPalette).
#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bank/EditModel.h"
#include "convert/Recolour.h"
#include "io/WorkControl.h"
#include "picture/ColourRules.h"
#include "picture/PaletteColours.h"
#include "picture/PaletteFormats.h"
#include "zelview/core/Viewer.h"

namespace zelview {

// The palette file at `path`, by content in any format (Load Palette and Move Bank to Palette
// in both windows).
picture::PaletteRead ReadPalettePath(const std::string& path);

struct IndicesUsed {
    std::bitset<256> used;
    std::string broken;  // the first image that breaks: "image 3: why"
};
IndicesUsed IndicesOf(const bank::CEditModel& model, const tool::WorkControl& control);
// "its images use index 200, past the 16 colours of game.pal"; empty when none is.
std::string PastPaletteText(const std::bitset<256>& used, std::size_t count, const std::string& paletteName);
// Every image's pixels moved with a dither; nothing with `why` ("image 3: …") when one
// breaks, or (`why` empty) when cancelled.
std::optional<std::vector<bank::Pixels>> DitheredImages(const bank::CEditModel& model, const picture::PaletteColours& from,
                                                        const picture::PaletteColours& to, const std::string& toName,
                                                        const picture::ColourOptions& options, const tool::WorkControl& control,
                                                        std::string& why);
// One image's pixels as the step would move them (what a preview shows): through `map`
// without a dither, else dithered onto `to`.
bank::Pixels MovedPixels(const bank::Pixels& before, const std::array<std::uint8_t, 256>& map, const picture::PaletteColours& from,
                         const picture::PaletteColours& to, const std::string& toName, const picture::ColourOptions& options,
                         std::uint32_t width, std::uint32_t height);
// The step itself, on the viewer: the table's map (no dither), or every image's dithered pixels
// made through `run` (the window's way of running a job on the viewer's thread: false when
// cancelled). False when nothing was moved: `why` says why where something broke, and is
// empty for a cancel or a refusal of the viewer's.
bool MoveBank(CViewer& viewer, const convert::RecolourTable& made, const picture::PaletteColours& from,
              const picture::PaletteColours& to, const std::string& source, const std::string& toName,
              const picture::ColourOptions& options, const std::function<bool(CJob::Words, CJob::Work)>& run, std::string& why);
// "37 of 201 used colours moved to their nearest colour in new.pal (largest OKLab distance 0.048)".
std::string MovedText(const convert::RecolourTable& made, const std::string& toName);

}  // namespace zelview
