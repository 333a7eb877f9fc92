#pragma once
// What an export writes: the range, the files, the colours.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/Png.h"
#include "picture/ColourCycle.h"
#include "picture/Palette.h"

namespace convert {

// The most a sheet or a GIF is scaled up.
inline constexpr std::uint32_t kMaxScale = 16;
// Images of more pixels than this go out row by row, never held whole (4 MiB of indices).
inline constexpr std::uint64_t kStreamPixels = std::uint64_t{1} << 22;

struct ExportJob {
    std::string bank;                  // the bank file, for ExportBank
    std::string base;                  // NAME<n>.png, unless a sheet or a GIF is written
    std::optional<std::string> sheet;  // all the images of the range into this one file
    std::uint32_t columns = 16;        // of the sheet
    std::optional<std::string> gif;    // all the images of the range as the frames of this GIF
    std::uint32_t fps = 10;            // of the GIF
    // One image (from == to) as a GIF of its palette cycling: a frame per step until the
    // palette is back where it began, each with its palette as its own colour table.
    std::vector<picture::CycleRange> cycle;
    std::uint32_t scale = 1;           // of a sheet or a GIF: each pixel an N x N block (1 ... kMaxScale)
    std::uint32_t from = 0, to = 0;    // the range; walked in ascending order
    picture::Palette palette{};
    bool transparentZero = true;       // index 0 see-through (a tRNS chunk, the GIF's transparent index)
    picture::PngCompression compression = picture::PngCompression::kDefault;  // of the PNG files
    std::uint64_t streamAbove = kStreamPixels;  // images larger go row by row (tests: 0, every image)
};

}  // namespace convert
