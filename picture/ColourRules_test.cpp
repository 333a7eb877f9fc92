// The colour rules on pictures built here: the fast path, the background, the refusals, the
// nearest colour against a plain reference search, and error diffusion. Files other
// programs wrote go through the same rules in the import's tests.
#include "picture/ColourRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <thread>

namespace picture {
namespace {

using Bytes = std::vector<std::uint8_t>;

Palette RandomPalette(unsigned seed) {
    std::mt19937 rng(seed);
    Palette p{};
    for (auto& c : p) c = static_cast<std::uint8_t>(rng());
    return p;
}

PngPicture Indexed(std::uint32_t w, std::uint32_t h, Bytes indices, const Palette& colours) {
    PngPicture pic;
    pic.width = w;
    pic.height = h;
    pic.samples = std::move(indices);
    pic.colours = colours;
    pic.entries = kPaletteEntries;
    pic.alpha.fill(255);
    return pic;
}

PngPicture Rgba(std::uint32_t w, std::uint32_t h, Bytes samples) {
    PngPicture pic;
    pic.width = w;
    pic.height = h;
    pic.colour = true;
    pic.samples = std::move(samples);
    for (std::size_t p = 3; p < pic.samples.size(); p += 4) pic.transparency = pic.transparency || pic.samples[p] != 255;
    return pic;
}

// The plain reference: sRGB to linear to OKLab in double precision, straight from the
// formulas, and a search over every opaque index.
std::array<double, 3> ReferenceLab(const std::uint8_t* rgb) {
    double lin[3];
    for (int c = 0; c < 3; ++c) {
        const double v = rgb[c] / 255.0;
        lin[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    const double l = std::cbrt(0.4122214708 * lin[0] + 0.5363325363 * lin[1] + 0.0514459929 * lin[2]);
    const double m = std::cbrt(0.2119034982 * lin[0] + 0.6806995451 * lin[1] + 0.1073969566 * lin[2]);
    const double s = std::cbrt(0.0883024619 * lin[0] + 0.2817188376 * lin[1] + 0.6299787005 * lin[2]);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}
double ReferenceDistance(const std::uint8_t* a, const std::uint8_t* b) {
    const auto x = ReferenceLab(a), y = ReferenceLab(b);
    return std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) + (x[2] - y[2]) * (x[2] - y[2]));
}

TEST(ColourRules, StoredIndicesThatMeanTheTargetsColoursStay) {
    const Palette target = RandomPalette(1);
    Bytes indices(64);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 4);
    PngPicture pic = Indexed(8, 8, indices, target);
    pic.alpha[0] = 0;  // as exported: index 0 see-through
    pic.transparency = true;
    CColourRules rules(target, kPaletteEntries, "game.pal", false, {});
    IndexedImage image;
    ColourReport report;
    ASSERT_TRUE(rules.GiveIndices(pic, image, report)) << report.error;
    EXPECT_EQ(image.pixels, indices);
    EXPECT_EQ(report.how, IndexSource::kStored);
    EXPECT_TRUE(report.notes.empty());

    // The same colours in another order are matched back by colour, and said so.
    PngPicture swapped = pic;
    // Entries 4 and 8 trade places, with their pixels.
    for (std::size_t c = 0; c < 3; ++c) std::swap(swapped.colours[3 * 4 + c], swapped.colours[3 * 8 + c]);
    for (auto& v : swapped.samples) v = v == 4 ? 8 : v == 8 ? 4 : v;
    ASSERT_TRUE(rules.GiveIndices(swapped, image, report)) << report.error;
    EXPECT_EQ(image.pixels, indices);
    EXPECT_EQ(report.how, IndexSource::kByColour);
    ASSERT_FALSE(report.notes.empty());
    EXPECT_EQ(report.notes[0], "its palette is in another order; 63 colours matched to game.pal by colour");
}

TEST(ColourRules, RefusalsNameThePixelItsColourAndWhy) {
    Palette target{};
    for (std::size_t i = 0; i < kPaletteEntries; ++i) target[3 * i] = static_cast<std::uint8_t>(i);  // (i, 0, 0)
    CColourRules rules(target, kPaletteEntries, "game.pal", false, {});
    CColourRules own(target, 16, "f0.png", true, {});
    IndexedImage image;
    ColourReport report;
    // A colour no entry has, a partly transparent pixel, an index past the file's palette,
    // and an opaque pixel of the background's colour in a file with transparency.
    EXPECT_FALSE(rules.GiveIndices(Rgba(2, 1, {5, 0, 0, 255, 5, 1, 0, 255}), image, report));
    EXPECT_EQ(report.error, "pixel (1, 0) #050100 is not in the palette");
    EXPECT_FALSE(report.remapping) << "the rules did not remap";
    // Remapping with every index reserved, the same refusal says the rules remapped already.
    ColourOptions remapAll;
    remapAll.remap = true;
    for (std::size_t i = 1; i < kPaletteEntries; ++i) remapAll.reserved.set(i);
    CColourRules remapping(target, kPaletteEntries, "game.pal", false, remapAll);
    EXPECT_FALSE(remapping.GiveIndices(Rgba(2, 1, {5, 0, 0, 255, 5, 1, 0, 255}), image, report));
    EXPECT_EQ(report.refused, Refused::kNotInPalette);
    EXPECT_TRUE(report.remapping);
    EXPECT_FALSE(rules.GiveIndices(Rgba(2, 1, {5, 0, 0, 255, 5, 0, 0, 127}), image, report));
    EXPECT_EQ(report.error, "pixel (1, 0) #0500007f is partly transparent");
    EXPECT_EQ(report.refused, Refused::kPartlyTransparent);
    EXPECT_EQ(report.x, 1u);
    EXPECT_EQ(report.colour, 0x0500007fu);
    EXPECT_TRUE(report.ownPalette.empty());
    PngPicture shortPalette = Indexed(3, 1, {1, 2, 3}, target);
    shortPalette.entries = 3;
    EXPECT_FALSE(rules.GiveIndices(shortPalette, image, report));
    EXPECT_EQ(report.error, "pixel (2, 0) has index 3, past the 3 colours of the file's palette");
    EXPECT_EQ(report.refused, Refused::kPastPalette);
    EXPECT_FALSE(rules.GiveIndices(Rgba(2, 1, {0, 0, 0, 0, 0, 0, 0, 255}), image, report));
    EXPECT_EQ(report.error, "pixel (1, 0) #000000 is opaque, but only index 0, the background, has that colour");
    EXPECT_EQ(report.refused, Refused::kOnlyBackground);
    // Against a first file's own colours, the refusal names that file, and what it is.
    EXPECT_FALSE(own.GiveIndices(Rgba(1, 1, {200, 0, 0, 255}), image, report));
    EXPECT_EQ(report.error, "pixel (0, 0) #c80000 is not in the palette");
    EXPECT_EQ(report.ownPalette, "f0.png");
    EXPECT_EQ(report.refused, Refused::kNotInPalette);
    EXPECT_EQ(report.colour, 0xc80000u);
    // Without transparency entry 0's colour is the background as drawn.
    ASSERT_TRUE(rules.GiveIndices(Rgba(2, 1, {0, 0, 0, 255, 9, 0, 0, 255}), image, report)) << report.error;
    EXPECT_EQ(image.pixels, (Bytes{0, 9}));
}

// Remap against the reference over random palettes and pictures: alpha below 128 is 0,
// exact colours take their lowest index, the rest their nearest opaque one.
TEST(ColourRules, RemapTakesTheNearestColourInOklab) {
    for (unsigned seed = 0; seed < 6; ++seed) {
        Palette target = RandomPalette(seed);
        std::mt19937 rng(100 + seed);
        const std::uint32_t w = 9, h = 7;
        Bytes samples(std::size_t{w} * h * 4);
        for (std::size_t p = 0; p < std::size_t{w} * h; ++p) {
            std::uint8_t* px = &samples[4 * p];
            for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(rng());
            if (p % 5 == 0) std::copy_n(&target[3 * (1 + rng() % 255)], 3, px);  // an exact colour
            px[3] = p % 7 == 0 ? static_cast<std::uint8_t>(rng() % 128) : static_cast<std::uint8_t>(128 + rng() % 128);
        }
        CColourRules rules(target, kPaletteEntries, "game.pal", false, RemapOptions());
        IndexedImage image;
        ColourReport report;
        ASSERT_TRUE(rules.GiveIndices(Rgba(w, h, samples), image, report)) << report.error;
        std::uint64_t moved = 0;
        double largest = 0;
        for (std::size_t p = 0; p < std::size_t{w} * h; ++p) {
            const std::uint8_t* px = &samples[4 * p];
            if (px[3] < 128) {
                EXPECT_EQ(image.pixels[p], 0) << p;
                continue;
            }
            std::size_t exact = 0;
            for (std::size_t i = 1; i < kPaletteEntries && exact == 0; ++i)
                if (std::equal(px, px + 3, &target[3 * i])) exact = i;
            if (exact) {
                EXPECT_EQ(image.pixels[p], exact) << "an exact colour moved, pixel " << p;
                continue;
            }
            std::size_t best = 1;
            for (std::size_t i = 2; i < kPaletteEntries; ++i)
                if (ReferenceDistance(px, &target[3 * i]) < ReferenceDistance(px, &target[3 * best])) best = i;
            // Single precision may choose the other of two all but equally near colours.
            EXPECT_NEAR(ReferenceDistance(px, &target[3 * image.pixels[p]]), ReferenceDistance(px, &target[3 * best]), 1e-5)
                << "pixel " << p << ": took " << int{image.pixels[p]} << ", nearest is " << best;
            EXPECT_NE(image.pixels[p], 0);
            ++moved;
            largest = std::max(largest, ReferenceDistance(px, &target[3 * best]));
        }
        EXPECT_EQ(report.moved, moved);
        EXPECT_NEAR(report.largest, largest, 1e-5);
        EXPECT_EQ(report.how, IndexSource::kRemapped);
        ASSERT_FALSE(report.notes.empty());
        EXPECT_EQ(report.notes.back().rfind(std::to_string(moved) + " pixels moved to their nearest palette colour "
                                            "(largest OKLab distance ", 0), 0u) << report.notes.back();
    }
}

// A flat dark gray between black (1) and white (2): without dither every pixel takes the
// nearer black; with it both occur and their mean in linear light comes near the gray.
// Exact colours inside the area (a yellow) never move.
TEST(ColourRules, DitherSpreadsTheErrorInLinearLight) {
    Palette target{};
    target[0] = 255, target[2] = 255;                   // 0: magenta, the background
    for (std::size_t c = 0; c < 3; ++c) target[3 * 2 + c] = 255;  // 2: white; 1 and the rest black
    target[3 * 3] = 255, target[3 * 3 + 1] = 255;        // 3: yellow
    const std::uint32_t w = 32, h = 32;
    Bytes samples;
    for (std::size_t p = 0; p < std::size_t{w} * h; ++p) {
        const bool yellow = p % 37 == 0;
        samples.insert(samples.end(), {yellow ? std::uint8_t{255} : std::uint8_t{60}, yellow ? std::uint8_t{255} : std::uint8_t{60},
                                       yellow ? std::uint8_t{0} : std::uint8_t{60}, 255});
    }
    const float gray = LinearFromSrgb(60);
    double error[2];
    for (const bool dither : {false, true}) {
        CColourRules rules(target, kPaletteEntries, "game.pal", false,
                           RemapOptions(dither ? Dither::kFloydSteinberg : Dither::kNone));
        IndexedImage image;
        ColourReport report;
        ASSERT_TRUE(rules.GiveIndices(Rgba(w, h, samples), image, report)) << report.error;
        double sum = 0;
        std::size_t grays = 0, counts[4] = {};
        for (std::size_t p = 0; p < image.pixels.size(); ++p) {
            if (p % 37 == 0) {
                EXPECT_EQ(image.pixels[p], 3) << "the exact yellow moved at pixel " << p;
                continue;
            }
            ASSERT_LT(image.pixels[p], 4);
            ++counts[image.pixels[p]];
            sum += LinearFromSrgb(target[3 * image.pixels[p]]);
            ++grays;
        }
        error[dither] = std::abs(sum / static_cast<double>(grays) - gray);
        if (dither) {
            EXPECT_GT(counts[1], 0u);
            EXPECT_GT(counts[2], 0u);
        } else {
            EXPECT_EQ(counts[1], grays) << "without dither every gray pixel takes the nearer black";
        }
        EXPECT_EQ(counts[0], 0u) << "an opaque pixel took the background";
    }
    EXPECT_LT(error[1], error[0] / 10) << "dithered mean " << error[1] << ", plain " << error[0];
    EXPECT_LT(error[1], 0.01);
}

// The nearest search by cells gives the plain search's index for every colour: random ones
// and a lattice through the cube, against palettes random, with many duplicates, short, and
// with indices taken out.
TEST(ColourRules, CellSearchAgreesWithThePlainSearch) {
    std::mt19937 rng(7);
    Palette dupes = RandomPalette(3);
    for (std::size_t i = 0; i < kPaletteEntries; i += 3) std::copy_n(&dupes[3 * (i / 16)], 3, &dupes[3 * i]);
    Palette ramp{};
    for (std::size_t i = 0; i < kPaletteEntries; ++i) ramp[3 * i] = ramp[3 * i + 1] = ramp[3 * i + 2] = static_cast<std::uint8_t>(i);
    const struct {
        const char* what;
        Palette colours;
        std::size_t entries;
        std::size_t step;  // every step-th index allowed
    } cases[] = {
        {"random", RandomPalette(11), 256, 1}, {"duplicates", dupes, 256, 1}, {"sixteen", RandomPalette(12), 16, 1},
        {"gray ramp", ramp, 256, 1},          {"every fifth", RandomPalette(13), 256, 5}, {"two", RandomPalette(14), 3, 1},
    };
    for (const auto& c : cases) {
        std::vector<float> lab(3 * kPaletteEntries);
        std::vector<std::uint8_t> allowed;
        for (std::size_t i = 0; i < c.entries; ++i) {
            const float linear[3] = {LinearFromSrgb(c.colours[3 * i]), LinearFromSrgb(c.colours[3 * i + 1]),
                                     LinearFromSrgb(c.colours[3 * i + 2])};
            OklabFromLinear(linear, &lab[3 * i]);
            if (i > 0 && i % c.step == 0) allowed.push_back(static_cast<std::uint8_t>(i));
        }
        CNearestColour search(lab, allowed);
        std::vector<std::uint32_t> colours;
        for (int k = 0; k < 20000; ++k) colours.push_back(rng() & 0xFFFFFF);
        for (std::uint32_t r = 0; r < 256; r += 15)
            for (std::uint32_t g = 0; g < 256; g += 15)
                for (std::uint32_t b = 0; b < 256; b += 15) colours.push_back(r << 16 | g << 8 | b);
        for (const std::uint32_t rgb : colours) {
            const float linear[3] = {LinearFromSrgb(static_cast<std::uint8_t>(rgb >> 16)), LinearFromSrgb(static_cast<std::uint8_t>(rgb >> 8)),
                                     LinearFromSrgb(static_cast<std::uint8_t>(rgb))};
            float at[3];
            OklabFromLinear(linear, at);
            const auto plain = search.Plain(at);
            const auto fast = search.Of(rgb);
            ASSERT_EQ(fast.index, plain.index) << c.what << ": colour " << std::hex << rgb;
            ASSERT_EQ(fast.distance, plain.distance) << c.what;
        }
    }
}

// Copies of a search share their cells' lists: two threads, each with its copy, making lists
// for the same cells at once, both give the plain search's entries.
TEST(ColourRules, CopiesOfASearchAgreeAcrossThreads) {
    const Palette colours = RandomPalette(21);
    std::vector<float> lab(3 * kPaletteEntries);
    std::vector<std::uint8_t> allowed;
    for (std::size_t i = 0; i < kPaletteEntries; ++i) {
        const float linear[3] = {LinearFromSrgb(colours[3 * i]), LinearFromSrgb(colours[3 * i + 1]), LinearFromSrgb(colours[3 * i + 2])};
        OklabFromLinear(linear, &lab[3 * i]);
        if (i > 0) allowed.push_back(static_cast<std::uint8_t>(i));
    }
    CNearestColour first(lab, allowed);
    CNearestColour second = first;
    std::vector<std::uint32_t> asked;
    for (std::uint32_t k = 0; k < 30000; ++k) asked.push_back((k * 2654435761u) & 0xFFFFFF);
    std::vector<CNearestColour::Found> found[2] = {std::vector<CNearestColour::Found>(asked.size()),
                                                   std::vector<CNearestColour::Found>(asked.size())};
    std::thread other([&] {
        for (std::size_t k = 0; k < asked.size(); ++k) found[1][k] = second.Of(asked[k]);
    });
    for (std::size_t k = 0; k < asked.size(); ++k) found[0][k] = first.Of(asked[k]);
    other.join();
    for (std::size_t k = 0; k < asked.size(); ++k) {
        const std::uint32_t rgb = asked[k];
        const float linear[3] = {LinearFromSrgb(static_cast<std::uint8_t>(rgb >> 16)), LinearFromSrgb(static_cast<std::uint8_t>(rgb >> 8)),
                                 LinearFromSrgb(static_cast<std::uint8_t>(rgb))};
        float at[3];
        OklabFromLinear(linear, at);
        const auto plain = first.Plain(at);
        for (const auto& f : found) {
            ASSERT_EQ(f[k].index, plain.index) << std::hex << rgb;
            ASSERT_EQ(f[k].distance, plain.distance) << std::hex << rgb;
        }
    }
}

// The cube root the OKLab conversion uses, against the library's.
TEST(ColourRules, CubeRootIsExactToTheLastPlaces) {
    for (float x = 1e-7f; x < 1.2f; x *= 1.0007f) ASSERT_NEAR(CubeRoot(x), std::cbrt(x), 4e-7f * std::cbrt(x)) << x;
    EXPECT_EQ(CubeRoot(0.0f), 0.0f);
    EXPECT_EQ(CubeRoot(1.0f), 1.0f);
}

// Reserved indices: remap never gives them; an exact colour takes the unreserved index that
// also has it, and a reserved one only where nothing else has it, which the notes say.
TEST(ColourRules, ReservedIndicesAreGivenOnlyToTheirOwnExactColours) {
    Palette target = RandomPalette(21);
    const std::uint8_t both[3] = {10, 200, 30}, only[3] = {250, 5, 90};
    std::copy_n(both, 3, &target[3 * 241]);
    std::copy_n(both, 3, &target[3 * 9]);
    std::copy_n(only, 3, &target[3 * 242]);
    ColourOptions options = RemapOptions();
    for (std::size_t i = 240; i < 256; ++i) options.reserved.set(i);
    options.reserved.set(7);
    std::mt19937 rng(5);
    const std::uint32_t w = 40, h = 20;
    Bytes samples;
    for (std::size_t p = 0; p < std::size_t{w} * h; ++p) {
        std::uint8_t px[4] = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), 255};
        if (p % 11 == 0) std::copy_n(both, 3, px);
        if (p % 13 == 0) std::copy_n(only, 3, px);
        if (p % 17 == 0) std::copy_n(&target[3 * 7], 3, px);  // the reserved 7's own colour
        samples.insert(samples.end(), px, px + 4);
    }
    const auto target7 = &target[3 * 7];
    const bool sevenElsewhere = [&] {
        for (std::size_t i = 1; i < kPaletteEntries; ++i)
            if (i != 7 && std::equal(target7, target7 + 3, &target[3 * i])) return true;
        return false;
    }();
    ASSERT_FALSE(sevenElsewhere);
    CColourRules rules(target, kPaletteEntries, "game.pal", false, options);
    IndexedImage image;
    ColourReport report;
    ASSERT_TRUE(rules.GiveIndices(Rgba(w, h, samples), image, report)) << report.error;
    for (std::size_t p = 0; p < image.pixels.size(); ++p) {
        const std::uint8_t* px = &samples[4 * p];
        const std::uint8_t got = image.pixels[p];
        if (std::equal(px, px + 3, both)) {
            EXPECT_EQ(got, 9) << p;
        } else if (std::equal(px, px + 3, only)) {
            EXPECT_EQ(got, 242) << p;
        } else if (std::equal(px, px + 3, target7)) {
            EXPECT_EQ(got, 7) << p;
        } else {
            EXPECT_FALSE(options.reserved[got]) << "pixel " << p << " took reserved index " << int{got};
        }
    }
    const auto has = [&](const std::string& note) {
        return std::find(report.notes.begin(), report.notes.end(), note) != report.notes.end();
    };
    EXPECT_TRUE(has("#fa055a stands only at reserved index 242: its pixels take it"));
    // An indexed file whose stored index is the reserved 241: its colour goes to 9.
    PngPicture indexed = Indexed(3, 1, {241, 242, 5}, target);
    ASSERT_TRUE(rules.GiveIndices(indexed, image, report)) << report.error;
    EXPECT_EQ(image.pixels, (Bytes{9, 242, 5}));
    EXPECT_TRUE(has("#fa055a stands only at reserved index 242: its pixels take it"));
}

// The ordered dither: a colour gives the same pattern wherever it stands (two frames with the
// flat area in different places agree where the areas overlap), its mean in linear light is
// nearer the colour than without dither, and amount 0 is no dither.
TEST(ColourRules, OrderedDitherIsFixedToThePlace) {
    Palette target{};
    for (std::size_t i = 1; i < 8; ++i)
        for (std::size_t c = 0; c < 3; ++c) target[3 * i + c] = static_cast<std::uint8_t>(i * 36);  // grays 36 ... 252
    const std::uint32_t w = 48, h = 48;
    const std::uint8_t flat[3] = {90, 90, 90}, ground[3] = {250, 10, 10};
    const auto frame = [&](std::uint32_t x0, std::uint32_t y0) {
        Bytes samples;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const bool in = x >= x0 && x < x0 + 24 && y >= y0 && y < y0 + 24;
                const std::uint8_t* c = in ? flat : ground;
                samples.insert(samples.end(), {c[0], c[1], c[2], 255});
            }
        return Rgba(w, h, samples);
    };
    const auto give = [&](const PngPicture& picture, ColourOptions options) {
        CColourRules rules(target, 8, "grays.pal", false, options);
        IndexedImage image;
        ColourReport report;
        EXPECT_TRUE(rules.GiveIndices(picture, image, report)) << report.error;
        return image.pixels;
    };
    const Bytes a = give(frame(4, 4), RemapOptions(Dither::kOrdered));
    const Bytes b = give(frame(13, 9), RemapOptions(Dither::kOrdered));
    const Bytes plain = give(frame(4, 4), RemapOptions());
    std::size_t overlap = 0;
    double mean = 0, plainMean = 0;
    std::set<std::uint8_t> used;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t p = std::size_t{y} * w + x;
            const bool inA = x >= 4 && x < 28 && y >= 4 && y < 28, inB = x >= 13 && x < 37 && y >= 9 && y < 33;
            if (inA && inB) {
                ++overlap;
                EXPECT_EQ(a[p], b[p]) << "(" << x << ", " << y << ")";
            }
            if (inA) {
                used.insert(a[p]);
                mean += LinearFromSrgb(target[3 * a[p]]);
                plainMean += LinearFromSrgb(target[3 * plain[p]]);
            }
        }
    EXPECT_GT(overlap, 200u);
    EXPECT_GE(used.size(), 2u) << "the flat area is dithered";
    const double source = LinearFromSrgb(90);
    EXPECT_LT(std::abs(mean / (24 * 24) - source), std::abs(plainMean / (24 * 24) - source));
    ColourOptions none = RemapOptions(Dither::kOrdered);
    none.amount = 0;
    EXPECT_EQ(give(frame(4, 4), none), plain);
    ColourOptions noDiffusion = RemapOptions(Dither::kFloydSteinberg);
    noDiffusion.amount = 0;
    EXPECT_EQ(give(frame(4, 4), noDiffusion), plain);
}

}  // namespace
}  // namespace picture
