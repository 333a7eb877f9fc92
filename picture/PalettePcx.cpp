// An 8-bit PCX file's 256 colours (read only: a palette is not written as a picture).
#include "picture/PaletteCodec.h"
#include "picture/Pcx.h"

namespace picture {

namespace {
bool ReadPcx(std::span<const std::uint8_t> file, PaletteColours& out, std::string& error) {
    const auto palette = PcxPalette256(file, error);
    if (!palette) return false;
    out.colours = *palette;
    out.count = kPaletteEntries;
    return true;
}
}  // namespace

const PaletteCodec kPcxCodec{PaletteFormat::kPcx, "pcx", "a PCX file", IsPcx, ReadPcx, nullptr};

}  // namespace picture
