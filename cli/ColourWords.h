#pragma once
// The words of zeltool's colour options as a terminal user types them: --reserve 240-255,7,
// --dither [ordered|fs|none] and --dither-amount 0 ... 1.
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "picture/ColourCycle.h"
#include "picture/ColourRules.h"

namespace zeltool {

// A list of indices and ranges of them, "240-255,7"; nothing, with `why`, for any other text.
std::optional<std::bitset<picture::kPaletteEntries>> ParseIndexList(const std::string& text, std::string& why);
// "ordered", "fs" or "none".
std::optional<picture::Dither> ParseDither(const std::string& word);
// A decimal from 0 to 1.
std::optional<float> ParseAmount(const std::string& text);
// Ranges of palette entries to cycle, "lo-hi:rate[,lo-hi:rate...]" (a negative rate cycles
// the other way); nothing, with `why`, for any other text. Whether they can cycle together
// is the cycle's own check (picture::CycleProblem).
std::optional<std::vector<picture::CycleRange>> ParseCycles(const std::string& text, std::string& why);
// The command line with "--dither WORD" made "--dither=WORD" where WORD is a dither's name,
// so that a bare --dither stays a flag before a picture's name.
std::vector<std::string> JoinDitherWords(int argc, char** argv);

}  // namespace zeltool
