// The PCX writer: what it writes reads back through our reader with the same indices and
// colours, and through PIL's, another program's decoder.
#include "picture/PcxWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "picture/PcxReader.h"
#include "testing/TestSupport.h"

namespace picture {
namespace {

using testing_support::Bytes;

// Fills the pixels from a seeded mt19937, so a given seed and size yield the same image on each
// run. `colours` must not be 0, since it is the divisor; indices fall in 0 ... colours - 1.
IndexedImage Random(std::uint32_t w, std::uint32_t h, std::uint32_t seed, unsigned colours) {
    std::mt19937 random(seed);
    IndexedImage image{w, h, Bytes(std::size_t{w} * h)};
    // Runs of one index now and then, longer than a PCX run holds.
    for (std::size_t i = 0; i < image.pixels.size();) {
        const auto v = static_cast<std::uint8_t>(random() % colours);
        // About one draw in four starts a run of 1 to 150. Runs ignore row ends, while the writer
        // starts afresh at each row; 150 equal bytes within one row become 63 + 63 + 24.
        const std::size_t n = random() % 4 == 0 ? 1 + random() % 150 : 1;
        for (std::size_t j = 0; j < n && i < image.pixels.size(); ++j) image.pixels[i++] = v;
    }
    return image;
}

Palette Colours(std::uint32_t seed) {
    std::mt19937 random(seed);
    Palette p{};
    for (auto& c : p) c = static_cast<std::uint8_t>(random());
    return p;
}

TEST(PcxWriter, WhatItWritesReadsBackTheSame) {
    // Odd widths make the writer pad: 7 pixels are stored as 8 bytes, and the reader must drop the
    // last. With one colour, a row of 130 splits into runs of 63, 63 and 4.
    const struct {
        std::uint32_t w, h;
        unsigned colours;
    } cases[] = {{1, 1, 256}, {7, 3, 256}, {64, 5, 2}, {301, 9, 256}, {130, 2, 1}, {2, 2, 64}};
    std::uint32_t seed = 1;
    for (const auto& c : cases) {
        const IndexedImage image = Random(c.w, c.h, seed, c.colours);
        // The increment comes after both uses, so image and palette share a seed and the next case
        // gets a new one.
        const Palette palette = Colours(seed++);
        Bytes file;
        ASSERT_TRUE(WritePcx8(image, palette, file));
        IndexedImage back;
        Palette colours{};
        std::string why;
        ASSERT_TRUE(ReadPcx8(file, back, colours, why)) << c.w << " x " << c.h << ": " << why;
        EXPECT_EQ(back.width, c.w);
        EXPECT_EQ(back.height, c.h);
        EXPECT_EQ(back.pixels, image.pixels) << c.w << " x " << c.h;
        EXPECT_EQ(colours, palette);
    }
    Bytes out = {1, 2, 3};
    // Each refused image breaks one rule only: here 0 pixels do match 0 x 4, below 65536 pixels
    // match their width, and last 8 pixels stand for 9.
    EXPECT_FALSE(WritePcx8(IndexedImage{0, 4, {}}, Palette{}, out));
    EXPECT_FALSE(WritePcx8(IndexedImage{kMaxPcxSide + 1, 1, Bytes(kMaxPcxSide + 1)}, Palette{}, out));
    EXPECT_FALSE(WritePcx8(IndexedImage{3, 3, Bytes(8)}, Palette{}, out));
    EXPECT_EQ(out, (Bytes{1, 2, 3})) << "untouched when refused";
}

// PIL opens what we write as a palette image of the same size, indices and colours.
TEST(PcxWriter, PilReadsWhatItWrites) {
#ifdef _WIN32
    GTEST_SKIP() << "PIL runs on the host, not under wine";
#else
    testing_support::TempDir dir;
    // The size is repeated as (37, 11) in the Python command; change both together.
    const IndexedImage image = Random(37, 11, 7, 256);
    const Palette palette = Colours(7);
    Bytes file;
    ASSERT_TRUE(WritePcx8(image, palette, file));
    testing_support::WriteFile("ours.pcx", file);
    testing_support::WriteFile("ours.idx", image.pixels);
    testing_support::WriteFile("ours.pal", Bytes(palette.begin(), palette.end()));
    const std::string check =
        std::string(ZEL_SYSTEM_PYTHON) +
        " -c \"from PIL import Image; i = Image.open('ours.pcx'); assert i.format == 'PCX' and i.mode == 'P', i.mode; "
        "assert i.size == (37, 11), i.size; assert bytes(i.getdata()) == open('ours.idx', 'rb').read(), 'indices'; "
        "assert bytes(i.getpalette()[:768]) == open('ours.pal', 'rb').read(), 'colours'\"";
    // A failed assert or import makes Python exit with a non-zero status.
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
#endif
}

}  // namespace
}  // namespace picture
