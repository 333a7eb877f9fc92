#pragma once
// What leaves the viewer for other programs and comes back, the same for both windows: the
// selected images as the clipboard's PNG, and the round trip of an image to a paint program
// (the file written and tracked, a save seen in it taken back as a picture).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picture/Png.h"
#include "zelview/core/Viewer.h"

namespace zelview {

// The images `picks` (ascending) as indexed PNG bytes in `palette`: one image as itself,
// several as a sheet one image high, index 0 transparent. `cellOf` reads a cell (a window's
// cache). Nothing, with `error` ("image 3: …"), for a broken image or a picture too large to
// hold.
std::optional<std::vector<std::uint8_t>> SelectionPng(const CDocument& doc, const std::vector<std::uint64_t>& picks,
                                                      const picture::Palette& palette,
                                                      const std::function<const Cell&(std::uint64_t)>& cellOf, std::string& error);

// Files to insert in the order of their numbers: spr2.png before spr10.png (the name before
// the number first, then the number).
void SortByNumber(std::vector<std::string>& paths);

// Edit in Paint Program: image `k` of the bank edited into `folder` as "<bank>-<k>.png"
// ("untitled-<k>.png" for a new bank), in the palette shown, tracked by the viewer's paint
// loop; an image too large to hold goes out row by row from its records. Its path, or
// nothing with `error`.
std::optional<std::string> PaintOut(CViewer& viewer, const std::string& folder, std::uint64_t k, std::string& error);

// A change seen to a tracked file: when it holds a save not yet taken, that save is taken and
// its picture given with the image it stands for. A file still being written (no whole PNG
// yet) gives nothing, and its next change is looked at again.
struct PaintSave {
    std::uint64_t image = 0;
    picture::PngPicture picture;
};
std::optional<PaintSave> PaintSaveOf(CViewer& viewer, const std::string& path);

}  // namespace zelview
