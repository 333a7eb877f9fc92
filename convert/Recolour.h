#pragma once
// A bank moved from one palette to another: each index's colour in the old palette goes to
// the index of the new one that has it, or else to its nearest colour there (the colour rules'
// remap, CColourRules, over the indices the bank uses). 0 stays 0, the background, and no
// other index becomes 0. Without dither the table of 256 indices is applied to the stored
// records (zel::CRecordMapper), which keep their layout; with a dither each image is decoded, given
// its new indices pixel by pixel and encoded again.
#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/Outcome.h"
#include "picture/ColourRules.h"
#include "picture/PaletteFormats.h"
#include "picture/Png.h"

namespace convert {

// What each old index becomes, and what the move cost the indices the bank uses.
struct RecolourTable {
    std::array<std::uint8_t, 256> map{};
    std::size_t used = 0;   // indices other than 0 the bank uses
    std::size_t moved = 0;  // of them, those whose colour the new palette lacks
    double largest = 0;     // the largest OKLab distance of such a move
    std::vector<std::string> notes;  // the rules' notes (a reserved index an exact colour took)
    // Where no table could be made: the first index refused, and why (the rules' words
    // after the pixel they name).
    std::optional<std::uint8_t> refusedIndex;
    std::string refusal;
};

// The table over the `used` indices (1 ... 255; others map to themselves, 0 to 0). `options`:
// the reserved indices and the dither are taken, remap always.
RecolourTable MakeRecolourTable(const picture::PaletteColours& from, const picture::PaletteColours& to,
                                const std::string& toName, const std::bitset<256>& used, picture::ColourOptions options);

// Images moved with a dither, one at a time: each pixel's colour in the old palette given its
// index in the new one by the colour rules (0 stays 0, no other index becomes 0).
class CRecolourPixels {
public:
    CRecolourPixels(const picture::PaletteColours& from, const picture::PaletteColours& to, const std::string& toName,
                    picture::ColourOptions options);
    // `pixels`, width x height, moved into `out`; false, with why, for an index past the old
    // palette's colours.
    bool Give(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& out,
              std::string& why);

private:
    picture::PngPicture m_picture;
    picture::CColourRules m_rules;
    picture::IndexedImage m_image;
};

struct RecolourJob {
    std::string bank;
    std::string output;  // the bank itself when empty
    picture::PaletteColours from, to;
    std::string fromName, toName;
    picture::ColourOptions colours;  // dither, amount, reserved
    // A table of every index given instead of one made from the palettes (a sort's: 0 stays 0).
    std::optional<std::array<std::uint8_t, 256>> map;
    // Called once the new bank is complete and on disk, before it takes the target's place:
    // false, with why, writes nothing (a palette that goes with it could not be written).
    std::function<bool(std::string& why)> beforeCommit;
};

struct RecolourOutcome {
    bool written = false;
    bool cancelled = false;
    std::string error;  // why nothing was written, naming the file
    std::uint64_t images = 0;
    RecolourTable table;
};

RecolourOutcome Recolour(const RecolourJob& job, const JobControl& control = {});

}  // namespace convert
