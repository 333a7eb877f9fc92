// The GIF reader with its composition and the colour rules, over arbitrary bytes. The first
// byte chooses: bit 0 holds the frames against a palette of our own instead of the file's
// colours, bit 1 remaps colours it lacks, bit 2 dithers (bit 3: ordered). A file of a small screen and at most
// 64 frames is counted, then read: every frame handed on must be a whole screen, and the
// import of the same bytes must build the bank of exactly the indices the rules gave.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "cli/PngBridge.h"
#include "fuzz/FuzzSupport.h"
#include "picture/ColourRules.h"
#include "picture/Gif.h"
#include "zel/ZelFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnterScratchFolder();
    if (size < 1) return 0;
    const std::vector<std::uint8_t> gif(data + 1, data + size);
    picture::ColourOptions options;
    options.remap = (data[0] & 2) != 0;
    if ((data[0] & 6) == 6) options.dither = (data[0] & 8) ? picture::Dither::kOrdered : picture::Dither::kFloydSteinberg;
    std::optional<picture::Palette> palette;
    if (data[0] & 1) palette = picture::GrayscalePalette();

    // The frames counted, then read as the reader gives them, within small limits.
    const picture::GifLimits limits{256, 256, 1 << 16};
    std::string error;
    bool transparent = false;
    {
        picture::CGifReader counter;
        if (!counter.Open(gif, limits, error)) return 0;
        for (std::size_t k = 0; k <= 64; ++k) {
            const auto step = counter.Skip(error);
            if (step == picture::CGifReader::Step::kEnd) break;
            if (step == picture::CGifReader::Step::kRefused || k == 64) return 0;
        }
        transparent = counter.TransparentIndex();
    }
    picture::CGifReader reader;
    std::vector<std::vector<std::uint8_t>> frames;
    bool accepted = reader.Open(gif, limits, error);
    fuzz::Check(accepted, "a file that could be counted could not be opened again");
    reader.HasTransparency(transparent);
    std::optional<picture::CColourRules> rules;
    if (palette) rules.emplace(*palette, picture::kPaletteEntries, "p", false, options);
    picture::PngPicture picture;
    picture::IndexedImage image;
    for (;;) {
        const auto step = reader.Next(picture, error);
        if (step == picture::CGifReader::Step::kEnd) break;
        if (step == picture::CGifReader::Step::kRefused) {
            fuzz::Check(!error.empty(), "a refusal without a reason");
            accepted = false;
            break;
        }
        const std::size_t pixels = std::size_t{reader.Width()} * reader.Height();
        fuzz::Check(picture.width == reader.Width() && picture.height == reader.Height() &&
                        picture.samples.size() == pixels * (picture.colour ? 4 : 1),
                    "a frame that is not the whole screen");
        if (!picture.colour)
            for (const auto s : picture.samples) fuzz::Check(s < picture.entries, "an index past the frame's colours");
        if (!rules) rules.emplace(reader.Colours(), reader.Entries(), "f.gif", true, options);
        picture::ColourReport report;
        if (!rules->GiveIndices(picture, image, report)) {
            fuzz::Check(!report.error.empty(), "a refusal without a reason");
            accepted = false;
            break;
        }
        fuzz::Check(image.pixels.size() == pixels, "indices of the wrong size");
        frames.push_back(image.pixels);
    }
    if (!accepted) return 0;

    // The import of the same bytes builds the bank of exactly those frames.
    fuzz::WriteBytes("f.gif", gif);
    std::remove("f.zel");
    std::FILE* sink = std::fopen("/dev/null", "w");
    zeltool::ImportJob job;
    job.output = "f.zel";
    job.gif = "f.gif";
    job.palette = palette;
    job.paletteName = "p";
    job.colours = options;
    const bool imported = zeltool::ImportPng(job, sink, sink).Complete();
    std::fclose(sink);
    const auto bank = fuzz::ReadBytes("f.zel");
    fuzz::Check(imported, "import refused what the reader and the rules accepted");
    if (!imported) {
        fuzz::Check(bank.empty(), "a refused file left a bank");
        return 0;
    }
    const auto header = zel::ReadHeader(bank);
    fuzz::Check(header && header->imageCount == frames.size() && header->width == reader.Width() &&
                    header->height == reader.Height(),
                "the bank's header is not the GIF's");
    std::vector<std::uint8_t> decoded(std::size_t{reader.Width()} * reader.Height());
    for (std::uint32_t k = 0; k < frames.size(); ++k)
        fuzz::Check(zel::DecodeImage(bank, *header, k, decoded) && decoded == frames[k],
                    "the bank does not hold the frames' indices");
    return 0;
}
