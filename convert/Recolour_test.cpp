// A bank moved to another palette, against a plain reference: each used index's colour in
// the old palette, exactly in the new one where it is there (its lowest index but 0), else
// the nearest in OKLab over indices 1 ... 255. The bank's pixels are PIL's (the indices of a
// palette PNG it wrote), the old palette the foreign files' RIFF palette.
#include "convert/Recolour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <random>
#include <set>

#include "convert/BankUsage.h"
#include "picture/PaletteFormats.h"
#include "testing/TestSupport.h"
#include "zel/ZelFormat.h"

namespace convert {
namespace {

using namespace testing_support;

std::array<float, 3> Lab(const std::uint8_t* rgb) {
    const float linear[3] = {picture::LinearFromSrgb(rgb[0]), picture::LinearFromSrgb(rgb[1]), picture::LinearFromSrgb(rgb[2])};
    std::array<float, 3> lab;
    picture::OklabFromLinear(linear, lab.data());
    return lab;
}

std::uint8_t Reference(const picture::PaletteColours& from, const picture::PaletteColours& to, std::uint8_t i) {
    if (i == 0) return 0;
    const std::uint8_t* c = &from.colours[3 * std::size_t{i}];
    for (std::size_t j = 1; j < to.count; ++j)
        if (std::equal(c, c + 3, &to.colours[3 * j])) return static_cast<std::uint8_t>(j);
    const auto a = Lab(c);
    std::size_t best = 1;
    float bestD = INFINITY;
    for (std::size_t j = 1; j < to.count; ++j) {
        const auto b = Lab(&to.colours[3 * j]);
        const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
        const float d = d0 * d0 + d1 * d1 + d2 * d2;
        if (d < bestD) bestD = d, best = j;
    }
    return static_cast<std::uint8_t>(best);
}

TEST(Recolour, MatchesThePlainReferenceOnAnotherProgramsPixels) {
    TempDir dir;
    const Bytes pil = ReadFile(ZEL_FOREIGN_DIR "/pil-palette-8.idx");  // 13 x 7
    ASSERT_EQ(pil.size(), 91u);
    std::vector<Bytes> images;
    for (std::size_t k = 0; k < 5; ++k) {
        Bytes image(pil);
        for (auto& p : image) p = static_cast<std::uint8_t>(p + 37 * k);  // other indices in each
        images.push_back(image);
    }
    WriteFile("b.zel", MakeBank(13, 7, images));
    const auto from = picture::ReadPaletteFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal")).palette;
    ASSERT_TRUE(from);
    picture::PaletteColours to;
    to.count = 256;
    std::mt19937 rng(4);
    for (auto& c : to.colours) c = static_cast<std::uint8_t>(rng());
    // Some of the old colours stand in the new palette too, at other places.
    for (std::size_t i = 1; i < 256; i += 9) std::copy_n(&from->colours[3 * i], 3, &to.colours[3 * (255 - i)]);
    RecolourJob job;
    job.bank = "b.zel";
    job.output = "r.zel";
    job.from = *from;
    job.to = to;
    job.fromName = "colours.pal";
    job.toName = "random.pal";
    const RecolourOutcome out = Recolour(job);
    ASSERT_TRUE(out.written) << out.error;
    const Bytes bank = ReadFile("r.zel");
    const auto header = zel::ReadHeader(bank);
    ASSERT_TRUE(header);
    std::set<std::uint8_t> used, moved;
    for (std::uint32_t k = 0; k < images.size(); ++k) {
        Bytes pixels(13 * 7);
        ASSERT_TRUE(zel::DecodeImage(bank, *header, k, pixels));
        for (std::size_t p = 0; p < pixels.size(); ++p) {
            const std::uint8_t i = images[k][p];
            ASSERT_EQ(pixels[p], Reference(*from, to, i)) << "image " << k << " pixel " << p << " index " << int{i};
            if (i == 0) continue;
            used.insert(i);
            if (!std::equal(&from->colours[3 * i], &from->colours[3 * i] + 3, &to.colours[3 * pixels[p]])) moved.insert(i);
        }
    }
    EXPECT_EQ(out.table.used, used.size());
    EXPECT_EQ(out.table.moved, moved.size());
    EXPECT_GT(out.table.moved, 0u);
    EXPECT_LT(out.table.moved, out.table.used);
    EXPECT_EQ(ReadFile("b.zel"), MakeBank(13, 7, images)) << "the bank itself is left alone with an output";
}

// With every index reserved, only exact colours have a place: an index the bank doesn't use
// stops nothing, and one it uses is named at its first pixel, with its image and place.
TEST(Recolour, AnIndexWithNoPlaceIsNamedAtItsFirstPixel) {
    TempDir dir;
    const auto from = picture::ReadPaletteFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal")).palette;
    ASSERT_TRUE(from);
    picture::PaletteColours to = *from;
    for (std::size_t i = 1; i < 256; ++i)
        if (i != 7) to.colours[3 * i] = static_cast<std::uint8_t>(to.colours[3 * i] ^ 0x55);  // only 7 keeps its colour
    RecolourJob job;
    job.bank = "b.zel";
    job.output = "r.zel";
    job.from = *from;
    job.to = to;
    job.fromName = "from.pal";
    job.toName = "to.pal";
    job.colours.remap = true;
    for (std::size_t i = 1; i < 256; ++i) job.colours.reserved.set(i);
    WriteFile("b.zel", MakeBank(2, 1, {{0, 7}, {7, 0}}));
    RecolourOutcome out = Recolour(job);
    EXPECT_TRUE(out.written) << out.error;
    WriteFile("b.zel", MakeBank(2, 1, {{0, 7}, {7, 9}}));
    out = Recolour(job);
    EXPECT_FALSE(out.written);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", unsigned{from->colours[27]}, unsigned{from->colours[28]}, unsigned{from->colours[29]});
    EXPECT_EQ(out.error.rfind("b.zel: image 1, pixel (1, 0), index 9 (" + std::string(colour) + " in from.pal): ", 0), 0u) << out.error;
    EXPECT_EQ(out.error.find("pixel (0, 0)"), std::string::npos) << out.error;
}

// A bank another program put in the place of the one being moved, before it is replaced,
// stays: nothing is written, and the error says so.
TEST(Recolour, ABankReplacedWhileItIsMovedStays) {
    TempDir dir;
    WriteFile("b.zel", MakeBank(2, 1, {{1, 2}, {3, 4}}));
    const Bytes other = MakeBank(2, 1, {{5, 6}});
    RecolourJob job;
    job.bank = "b.zel";
    job.from.count = job.to.count = 256;
    std::array<std::uint8_t, 256> map;
    for (std::size_t i = 0; i < 256; ++i) map[i] = static_cast<std::uint8_t>(i == 0 ? 0 : 256 - i);
    job.map = map;
    job.beforeCommit = [&](std::string&) {
        WriteFile("other.zel", other);
        std::filesystem::rename("other.zel", "b.zel");
        return true;
    };
    const RecolourOutcome out = Recolour(job);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.error, "b.zel was changed by another program; nothing was written");
    EXPECT_EQ(ReadFile("b.zel"), other);
}

// A bank of many megabytes goes through the writer in many batches, and is counted in halves:
// each image still comes out as its own pixels through the table, in its place, and each
// index's pixels are counted once.
TEST(Recolour, ABankOfManyBatchesKeepsEveryImageInItsPlace) {
    TempDir dir;
    constexpr std::uint16_t kSide = 16;
    constexpr std::size_t kImages = 20000;  // past the count that halves the counting
    std::mt19937 rng(9);
    std::vector<Bytes> images(kImages, Bytes(kSide * kSide));
    picture::Usage want{};
    for (std::size_t k = 0; k < kImages; ++k) {
        // Images of every shape: empty, sparse, full, and rows of one index.
        const std::size_t shape = k % 4;
        for (std::size_t p = 0; p < images[k].size(); ++p) {
            std::uint8_t v = 0;
            if (shape == 1 && rng() % 5 == 0) v = static_cast<std::uint8_t>(rng());
            if (shape == 2) v = static_cast<std::uint8_t>(rng());
            if (shape == 3) v = static_cast<std::uint8_t>(k + p / kSide);
            images[k][p] = v;
            ++want[v];
        }
    }
    const Bytes bank = MakeBank(kSide, kSide, images);
    ASSERT_GT(bank.size(), std::size_t{3} << 20);
    WriteFile("b.zel", bank);
    picture::Usage counted{};
    std::string error;
    ASSERT_TRUE(CountBankIndices("b.zel", counted, error)) << error;
    EXPECT_EQ(counted, want);

    std::array<std::uint8_t, 256> map;
    for (std::size_t i = 0; i < 256; ++i) map[i] = static_cast<std::uint8_t>(i == 0 ? 0 : 1 + (i * 97) % 255);
    RecolourJob job;
    job.bank = "b.zel";
    job.output = "r.zel";
    job.from.count = job.to.count = 256;
    job.map = map;
    const RecolourOutcome out = Recolour(job);
    ASSERT_TRUE(out.written) << out.error;
    EXPECT_EQ(out.images, kImages);
    const Bytes mapped = ReadFile("r.zel");
    const auto header = zel::ReadHeader(mapped);
    ASSERT_TRUE(header);
    ASSERT_EQ(header->imageCount, kImages);
    EXPECT_EQ(mapped.size(), bank.size()) << "the records keep their layout";
    Bytes pixels(kSide * kSide);
    for (std::uint32_t k = 0; k < kImages; ++k) {
        ASSERT_TRUE(zel::DecodeImage(mapped, *header, k, pixels)) << k;
        for (std::size_t p = 0; p < pixels.size(); ++p) ASSERT_EQ(pixels[p], map[images[k][p]]) << "image " << k << " pixel " << p;
    }
}

}  // namespace
}  // namespace convert
