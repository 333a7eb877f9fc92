#pragma once
// Palette files on the command line: every --palette option, and `zeltool palette`, which
// tells what a palette file holds or writes it in another format.
#include <bitset>
#include <cstdio>
#include <optional>
#include <string>

#include "picture/PaletteFormats.h"

namespace zeltool {

// The palette file `name`, of any format; nothing, with the refusal on err ("zeltool: NAME:
// what is wrong"). What the reader made of the file (6-bit values, say) goes to err too.
std::optional<picture::PaletteColours> ReadPaletteOption(const std::string& name, std::FILE* err);
// The format every palette the command reads is taken as (--palette-format), where content
// can't tell; none: told by content.
void SetInputPaletteFormat(std::optional<picture::PaletteFormat> format);
// The same as the 256 colours the conversions use (black past the file's count), and the count.
bool LoadPalette(const std::string& name, picture::Palette& palette, std::FILE* err, std::size_t* entries = nullptr);

// The edits `zeltool palette` makes before it writes OUT, as typed: --set I=#RRGGBB[,...],
// --swap A,B, --ramp LO-HI[:oklab|srgb], and --reserve LIST (entries a ramp leaves alone).
struct PaletteEditWords {
    std::optional<std::string> set, swap, ramp, reserve;
    bool force = false;  // --force: a read-only OUT replaced too
    bool Any() const { return set || swap || ramp; }
};

// --reserve LIST read into `reserved` (left as it is without the option); false, with the
// refusal on err ("--reserve 250-260: ...").
bool ReserveOption(const std::optional<std::string>& list, std::bitset<picture::kPaletteEntries>& reserved, std::FILE* err);

// "LO-HI" of two indices 0 ... 255, LO <= HI; false, with why, when it is not.
bool ParseIndexRange(const std::string& text, std::size_t& lo, std::size_t& hi, std::string& why);

// zeltool palette IN [OUT] [--format WORD] [edits]: an exit status.
int RunPalette(const std::string& in, const std::optional<std::string>& outName, const std::optional<std::string>& format,
               const PaletteEditWords& edits, std::FILE* out, std::FILE* err);

}  // namespace zeltool
