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

// Palette > Move Bank to Palette as one flow for both windows, in its order: the palette file
// read, the indices the bank uses read on a job's thread, the refusals (the file, a broken
// image, an index past the palette shown), then the user's choices (the reserved indices as
// typed, the dither) each planned with what would move and the current image before and
// after, and last the step. A window shows the choices and the plan in its own dialog.
class CMoveToPalette {
public:
    // The viewer's bank, from `from` (the palette shown, as its file gave it) to the palette
    // file at `path`. False when it cannot move: Refusal() says why, or is empty when the
    // reading was cancelled.
    bool Start(const CViewer& viewer, const picture::PaletteColours& from, const std::string& path, const CViewer::JobRunner& run);
    // "new.pal: File not found", "sprites.zel: image 3: …; repair the bank first".
    const std::string& Refusal() const { return m_refusal; }
    const picture::PaletteColours& To() const { return m_to; }
    // The palette file's name, as the words name it.
    const std::string& ToName() const { return m_toName; }

    // The dithers offered, in order, and their words in a list.
    static const std::vector<picture::Dither>& Dithers();
    static std::string DitherName(picture::Dither dither);
    struct Plan {
        bool ok = false;                 // the choices can be taken
        std::string said;                // what would move, or why the choices can't be
        picture::ColourOptions options;  // the remap's, with the choices
        convert::RecolourTable made;
        // The current image before (in the colours shown) and after, R, G, B, A a pixel
        // (index 0 clear); empty where it can't be read.
        std::uint32_t width = 0, height = 0;
        std::vector<std::uint8_t> before, after;
    };
    // The choices as the user typed them: the reserved indices ("240-255,7", empty: none) and
    // a dither.
    Plan PlanFor(const std::string& reserved, picture::Dither dither) const;
    // The step as planned; false with `why` (empty: cancelled, or the viewer refused).
    bool Apply(CViewer& viewer, const Plan& plan, const CViewer::JobRunner& run, std::string& why) const;

private:
    picture::PaletteColours m_from, m_to;
    std::string m_path, m_toName, m_refusal;
    std::bitset<256> m_used;
    bank::Pixels m_current;  // the current image, for the preview
    std::uint32_t m_width = 0, m_height = 0;
};

}  // namespace zelview
