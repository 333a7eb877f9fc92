/*
 * Turns the reader's result into a PaletteLoad: colours, count and note on success, the error
 * alone on failure.
 */
#include "picture/PaletteFile.h"

#include "picture/PaletteFormats.h"

namespace picture {

PaletteLoad PaletteFromFile(std::span<const std::uint8_t> file) {
    auto read = ReadPaletteFile(file);
    if (!read.palette) return {std::nullopt, std::move(read.error), 0, {}};
    return {read.palette->colours, {}, read.palette->count, std::move(read.palette->note)};
}

}  // namespace picture
