#pragma once
// The GIF side of the export (ExportGif.cpp): the range as an animation's frames.
#include "convert/Export.h"
#include "tool/Series.h"

namespace convert {

void ExportGif(const ExportJob& job, IImageSource& source, const tool::OrderedRange& range, Outcome& outcome,
               CNoteList& notes);

}  // namespace convert
