// The palette readers on arbitrary bytes: a palette read has 1 to 256 entries, black past
// them, and every format that is written gives it back (with its alpha where the format
// carries alpha, its colours everywhere).
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "picture/PaletteFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = picture::ReadPaletteFile(std::span(data, size));
    if (!read.palette) {
        fuzz::Check(!read.error.empty(), "a refusal without words");
        return 0;
    }
    const picture::PaletteColours& p = *read.palette;
    fuzz::Check(p.count >= 1 && p.count <= picture::kPaletteEntries, "a palette of no colours or of more than 256");
    for (std::size_t i = 3 * p.count; i < p.colours.size(); ++i) fuzz::Check(p.colours[i] == 0, "an entry past the count not black");
    for (const picture::PaletteFormat f : picture::WrittenPaletteFormats()) {
        const auto bytes = picture::WritePaletteFile(p, f);
        fuzz::Check(bytes.has_value(), "a written format gave no file");
        const auto back = picture::ReadPaletteFile(*bytes);
        fuzz::Check(back.palette.has_value(), "a written palette is not read back");
        fuzz::Check(back.palette->count == p.count, "a written palette came back with another count");
        fuzz::Check(std::equal(p.colours.begin(), p.colours.end(), back.palette->colours.begin()),
                    "a written palette came back with other colours");
        const bool alpha = f == picture::PaletteFormat::kJasc || f == picture::PaletteFormat::kPaintNet ||
                           f == picture::PaletteFormat::kPng;
        if (alpha) fuzz::Check(back.palette->SameAs(p), "a written palette came back with another alpha");
    }
    return 0;
}
