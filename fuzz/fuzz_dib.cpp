// The DIB reader on arbitrary bytes, as a packed DIB (the clipboard's) and as a BMP file. A
// picture it takes has its size's samples: an index a pixel, each within the colour table, or
// R, G, B, A a pixel with the transparency flag true exactly where some alpha is below 255.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "picture/Dib.h"

namespace {

void CheckPicture(const picture::PngPicture& p) {
    fuzz::Check(p.width >= 1 && p.height >= 1 && p.width <= picture::kDibMaxSide && p.height <= picture::kDibMaxSide, "a size out of range");
    const std::size_t pixels = std::size_t{p.width} * p.height;
    if (!p.colour) {
        fuzz::Check(p.samples.size() == pixels, "indices of the wrong size");
        fuzz::Check(p.entries >= 1 && p.entries <= 256, "a colour table of no size");
        for (const std::uint8_t i : p.samples) fuzz::Check(i < p.entries, "an index past the colour table");
        return;
    }
    fuzz::Check(p.samples.size() == pixels * 4, "colours of the wrong size");
    bool below = false;
    for (std::size_t i = 3; i < p.samples.size(); i += 4) below = below || p.samples[i] != 0xFF;
    fuzz::Check(below == p.transparency, "a transparency flag not the pixels'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const bool file : {false, true}) {
        picture::PngPicture p;
        std::string why;
        const bool read = file ? picture::ReadBmp(bytes, p, why) : picture::ReadDib(bytes, p, why);
        if (read) CheckPicture(p);
        else fuzz::Check(!why.empty(), "a refusal without a reason");
    }
    return 0;
}
