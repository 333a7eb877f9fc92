// The PNG import of arbitrary bytes. The first byte chooses: bit 0 mends every chunk's CRC
// first (so that the fuzzer reaches past the CRC checks into the image data), bit 1 gives a
// palette to hold the colours against, bit 2 remaps colours it lacks, bit 3 dithers (bit 4: ordered, else
// Floyd-Steinberg), bit 5 reserves indices 240 ... 255 and halves the dither. Import
// builds a bank only from a file that the reader and the colour rules accept, and that bank
// holds exactly the indices they gave; a refused file leaves no bank behind. Read row by row
// (as a file too large to hold is), it gives the same bank.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "cli/PngBridge.h"
#include "fuzz/FuzzSupport.h"
#include "picture/Png.h"
#include "zel/ZelFormat.h"

namespace {

std::uint32_t Big32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void MendCrcs(std::vector<std::uint8_t>& png) {
    for (std::size_t at = 8; png.size() >= at + 12;) {
        const std::uint32_t length = Big32(&png[at]);
        if (png.size() - at - 12 < length) return;
        const auto crc = static_cast<std::uint32_t>(crc32(0, &png[at + 4], 4 + length));
        for (std::size_t k = 0; k < 4; ++k) png[at + 8 + length + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolder();
    if (size < 1) return 0;
    std::vector<std::uint8_t> png(data + 1, data + size);
    if (data[0] & 1) MendCrcs(png);
    std::optional<picture::Palette> palette;
    if (data[0] & 2) palette = picture::GrayscalePalette();
    picture::ColourOptions options;
    options.remap = (data[0] & 4) != 0;
    if ((data[0] & 12) == 12) options.dither = (data[0] & 16) ? picture::Dither::kOrdered : picture::Dither::kFloydSteinberg;
    if (data[0] & 32) {
        for (std::size_t i = 240; i < 256; ++i) options.reserved.set(i);
        options.amount = 0.5f;
    }
    fuzz::WriteBytes("f0.png", png);
    std::remove("f.zel");

    picture::IndexedImage image;
    std::string error;
    const bool read = picture::ReadIndexedPng(png, palette ? &*palette : nullptr, {}, image, error, options);
    fuzz::Check(read || !error.empty(), "a refusal without a reason");
    if (read) {
        fuzz::Check(image.width >= 1 && image.width <= 65535 && image.height >= 1 && image.height <= 65535,
                    "an image outside the limits");
        fuzz::Check(image.pixels.size() == std::size_t{image.width} * image.height, "pixels of the wrong size");
    }

    std::FILE* sink = std::fopen("/dev/null", "w");
    zeltool::ImportJob job;
    job.output = "f.zel";
    job.base = "f";
    job.to = 0;
    job.palette = palette;
    job.colours = options;
    const bool imported = zeltool::ImportPng(job, sink, sink).Complete();
    fuzz::Check(imported == read, "import and the reader disagree");
    const auto bank = fuzz::ReadBytes("f.zel");
    // The same file read row by row, twice, as a file too large to hold is: the same bank.
    std::remove("f.zel");
    job.streamAbove = 0;
    const bool streamed = zeltool::ImportPng(job, sink, sink).Complete();
    std::fclose(sink);
    fuzz::Check(streamed == imported && fuzz::ReadBytes("f.zel") == bank, "the row by row import differs");
    if (!imported) {
        fuzz::Check(bank.empty(), "a refused file left a bank");
        return 0;
    }
    const auto header = zel::ReadHeader(bank);
    fuzz::Check(header && header->imageCount == 1 && header->width == image.width && header->height == image.height,
                "the bank's header is not the image's");
    std::vector<std::uint8_t> decoded(image.pixels.size());
    fuzz::Check(zel::DecodeImage(bank, *header, 0, decoded) && decoded == image.pixels,
                "the bank does not hold the image's indices");
    return 0;
}
