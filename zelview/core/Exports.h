#pragma once
// The exports both windows run from the images shown: the job as the window shows the images
// (its palette, index 0 transparent unless shown as a colour), and its run over the images
// picked, from wherever they are: a bank open for editing through its edit model (edits
// pending included), a bank that opened read-only from its file as zeltool exports it, and
// anything else from the document's cells. A job's thread runs it.
#include <cstdint>
#include <vector>

#include "convert/Export.h"
#include "io/WorkControl.h"
#include "zelview/core/Viewer.h"

namespace zelview {

convert::ExportJob ShownExportJob(const CViewer& viewer, bool indexZeroAsColour);
// `picks`: ascending, at least one.
convert::Outcome ExportShown(const CViewer& viewer, convert::ExportJob job, const std::vector<std::uint64_t>& picks,
                             const tool::WorkControl& control);

}  // namespace zelview
