#pragma once
// The exports both windows run from the images shown: the job as the window shows the images
// (its palette, index 0 transparent unless shown as a colour), and its run over the images
// picked, from wherever they are: a bank open for editing through its edit model (edits
// pending included), a bank that opened read-only from its file as zeltool exports it, and
// anything else from the document's cells. A job's thread runs it.
#include <cstdint>
#include <string>
#include <vector>

#include "convert/Export.h"
#include "io/WorkControl.h"
#include "zelview/core/Viewer.h"

namespace zelview {

convert::ExportJob ShownExportJob(const CViewer& viewer, bool indexZeroAsColour);
// `picks`: ascending, at least one.
convert::Outcome ExportShown(const CViewer& viewer, convert::ExportJob job, const std::vector<std::uint64_t>& picks,
                             const tool::WorkControl& control);

// The File menu's exports, the same for both windows: each run on the window's job runner from
// the images as they are shown (index 0 as the view shows it), and worded for a box.
// Export All: every image as FOLDER/BASE<n>.png ("8 png files from 8 exported.").
std::string ExportAllShown(const CViewer& viewer, const std::string& folder, const std::string& base, const CViewer::JobRunner& run);
// Export Selected: one image as itself, several as a sheet, into `path` (.png added where it
// has no extension); empty when it went whole, else what was skipped, or the cancel.
std::string ExportSelectedShown(const CViewer& viewer, const std::string& path, const CViewer::JobRunner& run);
// Export Animation: the frames a playback would show, as an animated GIF at the viewer's rate,
// each pixel a `scale` x `scale` block (.gif added where `path` has no extension).
std::string ExportAnimationShown(const CViewer& viewer, const std::string& path, std::uint32_t scale, const CViewer::JobRunner& run);

}  // namespace zelview
