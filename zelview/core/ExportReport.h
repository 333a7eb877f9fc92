#pragma once
// How zelview tells what an export or an import came to: the result line, then what was
// skipped or refused and why, in the facts' own words (no option is named: the window has
// menus, not options).
#include <string>

#include "convert/Outcome.h"

namespace zelview {

// A refusal of the colour rules or the reader, as the window says it.
std::string RefusalText(const picture::ColourReport& report);
// `line`, then a line for each of the first notes, then how many more there were.
std::string ExportReport(const convert::Outcome& outcome, const std::string& line);

}  // namespace zelview
