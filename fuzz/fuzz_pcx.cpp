// The 8-bit PCX reader on arbitrary bytes, and the writer on what it reads. An accepted file gives width x height indices
// from its header's window, its last 768 bytes as the palette, and the same indices as a
// plain decoder that expands every run of the picture data into lines and keeps the first
// `width` bytes of each.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "picture/PcxReader.h"
#include "picture/PcxWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    picture::IndexedImage image;
    picture::Palette palette{};
    std::string why;
    if (!picture::ReadPcx8(file, image, palette, why)) {
        fuzz::Check(!why.empty(), "a refusal without a reason");
        return 0;
    }
    fuzz::Check(size >= 128 + 769, "accepted without room for a header and a palette");
    const auto u16 = [&](std::size_t at) { return std::size_t{data[at]} | (std::size_t{data[at + 1]} << 8); };
    const std::size_t xmin = u16(4), ymin = u16(6), xmax = u16(8), ymax = u16(10), line = u16(66);
    fuzz::Check(image.width == xmax - xmin + 1 && image.height == ymax - ymin + 1, "a size not the header's");
    fuzz::Check(image.pixels.size() == std::size_t{image.width} * image.height, "pixels of the wrong size");
    fuzz::Check(std::equal(palette.begin(), palette.end(), data + size - 768), "a palette not the file's last bytes");
    std::vector<std::uint8_t> lines;
    for (std::size_t at = 128; lines.size() < line * image.height;) {
        fuzz::Check(at < size - 769, "accepted data that runs into the palette");
        std::size_t count = 1;
        std::uint8_t value = data[at++];
        if ((value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            fuzz::Check(at < size - 769, "accepted a cut run");
            value = data[at++];
        }
        lines.insert(lines.end(), count, value);
    }
    fuzz::Check(lines.size() == line * image.height, "accepted a run past the picture");
    for (std::size_t y = 0; y < image.height; ++y)
        fuzz::Check(std::equal(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * image.width),
                               image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * image.width),
                               lines.begin() + static_cast<std::ptrdiff_t>(y * line)),
                    "indices that differ from the plain decoder's");
    // What was read, written again by our writer, reads back the same.
    std::vector<std::uint8_t> again;
    if (image.width <= picture::kMaxPcxSide && image.height <= picture::kMaxPcxSide) {
        fuzz::Check(picture::WritePcx8(image, palette, again), "the writer refused an image the reader gave");
        picture::IndexedImage back;
        picture::Palette colours{};
        fuzz::Check(picture::ReadPcx8(again, back, colours, why), "the reader refused what the writer wrote");
        fuzz::Check(back.width == image.width && back.height == image.height && back.pixels == image.pixels && colours == palette,
                    "the writer's file reads back otherwise");
    }
    return 0;
}
