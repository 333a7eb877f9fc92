#pragma once
// The GIF side of the export (ExportGif.cpp): the range as an animation's frames.
#include "convert/ExportJob.h"
#include "convert/ImageSource.h"
#include "convert/Outcome.h"
#include "tool/Series.h"

namespace convert {

void ExportGif(const ExportJob& job, IImageSource& source, const tool::OrderedRange& range, Outcome& outcome,
               CNoteList& notes);

}  // namespace convert
