#pragma once
// zeltool's export and import: the conversion jobs (convert/) on a terminal. Each note is
// worded on `err` as it arises, with the count shown while a long job runs; the result line,
// "N ... from M ...", goes to `out`.
#include <cstdio>

#include "convert/Export.h"
#include "convert/Import.h"

namespace zeltool {

using convert::ExportJob;
using convert::ImportJob;
using convert::Outcome;

// Writes the bank's images (PNG files, a sheet or a GIF).
Outcome ExportPng(const ExportJob& job, std::FILE* out, std::FILE* err);
// Builds the bank only when every PNG (or GIF frame) was accepted.
Outcome ImportPng(const ImportJob& job, std::FILE* out, std::FILE* err);

}  // namespace zeltool
