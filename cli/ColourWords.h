#pragma once
// The words of zeltool's colour options as a terminal user types them: --dither
// [ordered|fs|none] and --dither-amount 0 ... 1 (--reserve's list and --cycle's ranges are
// read by the picture layer, which zelview shares: ParseIndexList, ParseCycleRanges).
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "picture/ColourRules.h"

namespace zeltool {

// "ordered", "fs" or "none".
std::optional<picture::Dither> ParseDither(const std::string& word);
// A decimal from 0 to 1.
std::optional<float> ParseAmount(const std::string& text);
// The command line with "--dither WORD" made "--dither=WORD" where WORD is a dither's name,
// so that a bare --dither stays a flag before a picture's name.
std::vector<std::string> JoinDitherWords(int argc, char** argv);

}  // namespace zeltool
