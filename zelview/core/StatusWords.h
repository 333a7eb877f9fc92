#pragma once
// The words both windows show for what is under the pointer and ask before edits are set
// aside, made in one place.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/Palette.h"
#include "zelview/core/Document.h"
#include "zelview/core/Grid.h"

namespace zelview {

// The status bar over a pixel: "image 3: 16 x 16, 120 bytes stored; pixel (2, 5) index 7 =
// 10 20 30", or the cell's fault in place of the pixel. `storedBytes` counts for a bank only.
std::string PointText(const CDocument& doc, const GridPoint& point, const std::string& fault, std::uint64_t storedBytes,
                      std::optional<unsigned> index, const picture::Palette& palette);
// The pointer over a swatch: "index 7 = 10 20 30: its pixels marked".
std::string SwatchText(const picture::Palette& palette, unsigned index);
// An entry's colour as the status bar and the palette panel write it: "10 20 30".
std::string RgbText(const picture::Palette& palette, unsigned index);
// A picture of another size than the bank's images: "40 x 16, not 16 x 16 as the images of
// the bank".
std::string WrongSizeText(std::uint32_t width, std::uint32_t height, std::uint32_t bankWidth, std::uint32_t bankHeight);
// How a picture's indices were obtained, for the status bar: "NAME: note; note" (empty: none).
std::string NotesText(const std::string& name, const std::vector<std::string>& notes);
// The status bar while frames play: "image 12: frame 3 of 8, playing at 12 fps" (or "paused").
std::string FrameText(std::uint64_t label, std::size_t place, std::size_t size, std::optional<int> playingFps);
// What a palette's reader made of it, after it was loaded: "game.txt: 6-bit values, scaled;
// 16 colours: indices 16 ... 255 show black" (empty: nothing to say).
std::string PaletteLoadText(const std::string& name, const std::string& note, std::size_t count);
// A palette written: "game.gpl: a GIMP palette of 256 colours written".
std::string PaletteWrittenText(const std::string& name, const char* formatName, std::size_t count);
// What an empty window shows, where the images would be: how to begin, with the keys of the
// command table.
std::string EmptyWindowText();
// The zoom on the status bar: "zoom 300 %".
std::string ZoomText(int zoom);
// The drawing's two colours: "primary 9 = 255 0 0, secondary 0 = 0 0 0".
std::string DrawColoursText(std::uint8_t primary, std::uint8_t secondary, const picture::Palette& palette);

}  // namespace zelview
