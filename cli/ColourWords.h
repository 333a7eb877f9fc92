#pragma once
// zeltool's --dither on its command line (its words, --dither-amount's, --reserve's list and
// --cycle's ranges are read by the picture layer, which zelview shares: ParseDither,
// ParseAmount, ParseIndexList, ParseCycleRanges).
#include <string>
#include <vector>

namespace zeltool {

// The command line with "--dither WORD" made "--dither=WORD" where WORD is a dither's name,
// so that a bare --dither stays a flag before a picture's name.
std::vector<std::string> JoinDitherWords(int argc, char** argv);

}  // namespace zeltool
