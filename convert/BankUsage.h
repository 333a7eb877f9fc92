#pragma once
// How many pixels of a bank's images use each index, counted from their records alone (no
// image decoded): for a sort by use, and for a recolour that finds the indices a bank uses.
#include <string>

#include "convert/Outcome.h"
#include "picture/PaletteEdit.h"

namespace convert {

// False, with `error` naming the bank, when it can't be read or an image breaks the format.
bool CountBankIndices(const std::string& bank, picture::Usage& usage, std::string& error, const JobControl& control = {});

}  // namespace convert
