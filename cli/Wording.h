#pragma once
// zeltool's words for what the conversions and the colour rules report: the one place that
// names options (--palette), as a terminal user types them.
#include <string>

#include "convert/Outcome.h"
#include "picture/ColourRules.h"

namespace zeltool {

// Why the colour rules (or the reader) refused a file, with what would name its colours.
std::string WordRefusal(const picture::ColourReport& report);
// A note's line, without the "zeltool: " that every line on stderr starts with.
std::string WordNote(const convert::Note& note);

}  // namespace zeltool
