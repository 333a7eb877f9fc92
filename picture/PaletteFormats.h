#pragma once
// Palette files in the formats artists keep them in, each told by its content, never by the
// file's name. PaletteCodec.h lists each format's layout and its reader and writer; this is
// the registry that the tools, zeltool and zelview share.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/PaletteColours.h"

namespace picture {

// The palette in a file, told by content; nothing, with `error` saying what the file is not
// or what is wrong with it and where (without the file's name).
struct PaletteRead {
    std::optional<PaletteColours> palette;
    std::string error;
};
PaletteRead ReadPaletteFile(std::span<const std::uint8_t> file);
// The same read as the format `as` says, where a file's content can't tell (768 bytes: a
// Photoshop colour table or a 6-bit VGA palette): a file that can't be one is refused.
PaletteRead ReadPaletteFileAs(std::span<const std::uint8_t> file, PaletteFormat as);
// The word of any format read ("riff", "jasc", "gpl", "act", "txt", "hex", "png", "pcx",
// "vga"), for naming an input palette's format.
std::optional<PaletteFormat> PaletteFormatOfInputWord(std::string_view word);

// The palette as a file of `format`; nothing for a format that is not written (PCX).
std::optional<std::vector<std::uint8_t>> WritePaletteFile(const PaletteColours& palette, PaletteFormat format);

// How a format is named to the user ("a JASC-PAL palette"), and the word that asks for it
// (riff, jasc, gpl, act, txt, hex, png; pcx and raw are read only).
const char* PaletteFormatName(PaletteFormat format);
const char* PaletteFormatWord(PaletteFormat format);
std::optional<PaletteFormat> PaletteFormatOfWord(std::string_view word);
// The format a file name's extension stands for, where only one does: .pal is a RIFF
// palette (a JASC-PAL file shares the extension and is asked for by its word).
std::optional<PaletteFormat> PaletteFormatOfName(std::string_view name);
// The formats that are written, in the order they are offered.
std::vector<PaletteFormat> WrittenPaletteFormats();

}  // namespace picture
