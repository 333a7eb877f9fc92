#pragma once
// The images of a range as indexed PNG files, one sheet, or an animated GIF: each image's
// indices exactly as they are, in a palette's colours. The source is a bank on disk or the
// edit model's images (ImageSource.h). What the job handled, and each image or file it could
// not, comes back as data (Outcome.h).
#include "convert/ExportJob.h"
#include "convert/ImageSource.h"
#include "convert/Outcome.h"

namespace convert {

// Images from ... to of `source` (which holds them all). A cancel stops after the file being
// written: a series keeps the files written whole, a sheet or a GIF is not written at all.
Outcome Export(const ExportJob& job, IImageSource& source, const JobControl& control = {});

// The same from the bank file `job.bank`, read as it is now: a file that is not a bank is
// refused, a bank of no images gives nothing to export.
Outcome ExportBank(const ExportJob& job, const JobControl& control = {});

}  // namespace convert
