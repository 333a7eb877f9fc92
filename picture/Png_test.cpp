// Indexed PNG: our own files round trip; files other encoders wrote give the indices they
// store; malformed files are refused with words that say why, before any large allocation.
#include "picture/PaletteFile.h"
#include "picture/Png.h"
#include "picture/ColourRules.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "testing/TestSupport.h"

namespace picture {
namespace {

using testing_support::Bytes;
using testing_support::ReadFile;

Bytes Encode(const Bytes& pixels, std::uint32_t w, std::uint32_t h, bool transparentZero = true) {
    Bytes png;
    EXPECT_TRUE(WriteIndexedPng(pixels, w, h, GrayscalePalette(), transparentZero, png));
    return png;
}

std::string Refusal(const Bytes& file, const Palette* colours = nullptr, PngLimits limits = {}) {
    IndexedImage image;
    std::string error;
    EXPECT_FALSE(ReadIndexedPng(file, colours, limits, image, error));
    return error;
}

std::uint32_t Big32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}
void PutBig32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

// The chunk of the given type in our own file: offset of its length field.
std::size_t FindChunk(const Bytes& png, const char* type) {
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = Big32(png, at);
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        at += 12 + length;
    }
    return 0;
}

TEST(Png, OwnFilesRoundTripEveryIndex) {
    std::mt19937 rng(7);
    for (const auto& [w, h] : {std::pair{1u, 1u}, {3u, 5u}, {16u, 16u}, {300u, 2u}, {1u, 257u}}) {
        Bytes pixels(std::size_t{w} * h);
        for (auto& p : pixels) p = static_cast<std::uint8_t>(rng());
        for (bool transparent : {true, false}) {
            const Bytes png = Encode(pixels, w, h, transparent);
            IndexedImage image;
            std::string error;
            ASSERT_TRUE(ReadIndexedPng(png, nullptr, {}, image, error)) << error;
            EXPECT_EQ(image.width, w);
            EXPECT_EQ(image.height, h);
            EXPECT_EQ(image.pixels, pixels) << w << " x " << h;
            EXPECT_EQ(FindChunk(png, "tRNS") != 0, transparent);
        }
    }
}

TEST(Png, WritesColourType3With256EntriesAndIndexZeroTransparent) {
    const Bytes png = Encode({0, 1, 2, 3}, 2, 2);
    // IHDR: 8 bits, colour type 3, not interlaced.
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 3);
    EXPECT_EQ(png[28], 0);
    const std::size_t plte = FindChunk(png, "PLTE");
    ASSERT_NE(plte, 0u);
    EXPECT_EQ(png[plte + 2], 0x03);  // 768 bytes
    EXPECT_EQ(png[plte + 3], 0x00);
    EXPECT_EQ(png[plte + 8 + 3 * 200], 200);  // the grayscale ramp
    const std::size_t trns = FindChunk(png, "tRNS");
    ASSERT_NE(trns, 0u);
    EXPECT_EQ(png[trns + 3], 1);  // one entry: index 0, alpha 0; the rest are opaque
    EXPECT_EQ(png[trns + 8], 0);
}

// Files PIL and ImageMagick wrote, as read before any index is decided: the indices or gray
// values they store, their own colours, the alpha of each entry, and whether they can show
// a see-through pixel.
TEST(Png, FilesOtherEncodersWroteGiveWhatTheyStore) {
    const auto colours = PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal"));
    ASSERT_TRUE(colours.palette) << colours.error;
    const struct {
        const char* name;
        std::uint32_t w, h;
        bool transparency;
    } cases[] = {
        {"pil-palette-1", 13, 7, false}, {"pil-palette-2", 13, 7, false}, {"pil-palette-4", 13, 7, false},
        {"pil-palette-8", 13, 7, false}, {"pil-short-plte", 9, 5, false}, {"pil-gray-8", 17, 3, false},
        {"im-gray-interlaced", 37, 19, false}, {"im-palette-interlaced", 13, 7, false},
    };
    for (const auto& c : cases) {
        const std::string base = std::string(ZEL_FOREIGN_DIR "/") + c.name;
        if (!testing_support::Exists(base + ".png")) {
            ADD_FAILURE() << base << ".png was not written (is ImageMagick installed?)";
            continue;
        }
        PngPicture picture;
        std::string error;
        ASSERT_TRUE(ReadPng(ReadFile(base + ".png"), {}, picture, error)) << c.name << ": " << error;
        EXPECT_EQ(picture.width, c.w) << c.name;
        EXPECT_EQ(picture.height, c.h) << c.name;
        EXPECT_FALSE(picture.colour) << c.name;
        EXPECT_EQ(picture.transparency, c.transparency) << c.name;
        EXPECT_EQ(picture.samples, ReadFile(base + ".idx")) << c.name;
    }
    // Low bit depths hold indices below 2^bits, so the cases above did reach past 0 and 1.
    EXPECT_NE(ReadFile(ZEL_FOREIGN_DIR "/pil-palette-4.idx"), Bytes(91, 0));

    // The file's own colours: PIL's 8-bit file holds colours.pal's; the short PLTE its four.
    PngPicture picture;
    std::string error;
    ASSERT_TRUE(ReadPng(ReadFile(ZEL_FOREIGN_DIR "/pil-palette-8.png"), {}, picture, error)) << error;
    EXPECT_EQ(picture.entries, 256u);
    EXPECT_EQ(picture.colours, *colours.palette);
    ASSERT_TRUE(ReadPng(ReadFile(ZEL_FOREIGN_DIR "/pil-short-plte.png"), {}, picture, error)) << error;
    EXPECT_EQ(picture.entries, 4u);
    EXPECT_EQ(Bytes(picture.colours.begin(), picture.colours.begin() + 12), (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}));
    EXPECT_FALSE(picture.gray);
    // A tRNS chunk that makes entry 7 see-through, and the rest opaque.
    ASSERT_TRUE(ReadPng(ReadFile(ZEL_FOREIGN_DIR "/pil-trns7.png"), {}, picture, error)) << error;
    EXPECT_TRUE(picture.transparency);
    EXPECT_EQ(picture.alpha[7], 0);
    EXPECT_EQ(picture.alpha[6], 255);
    EXPECT_EQ(picture.alpha[8], 255);
    // RGB comes as R, G, B, A: opaque, but for the colour a tRNS chunk names.
    for (const auto& [name, transparent] : {std::pair{"pil-rgb", false}, {"pil-rgba", true}, {"pil-rgb-trns", true}}) {
        ASSERT_TRUE(ReadPng(ReadFile(std::string(ZEL_FOREIGN_DIR "/") + name + ".png"), {}, picture, error)) << error;
        EXPECT_TRUE(picture.colour) << name;
        EXPECT_EQ(picture.samples.size(), 11u * 6u * 4u) << name;
        EXPECT_EQ(picture.transparency, transparent) << name;
    }
    // pil-rgb-trns's second pixel is the tRNS colour (1, 2, 3).
    EXPECT_EQ(Bytes(picture.samples.begin() + 4, picture.samples.begin() + 8), (Bytes{1, 2, 3, 0}));
}

// Every compression keeps exactly the indices; the default is no larger than the file PIL
// writes by default of the same sprite and palette, fast no smaller, best no larger, and
// stored rows larger than any.
TEST(Png, EachCompressionKeepsTheIndicesAndTheDefaultIsNoLargerThanPils) {
    const Bytes pil = ReadFile(ZEL_FOREIGN_DIR "/pil-sprite-default.png");
    const Bytes sprite = ReadFile(ZEL_FOREIGN_DIR "/pil-sprite-default.idx");
    ASSERT_EQ(sprite.size(), 32u * 32u);
    const auto colours = PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal"));
    ASSERT_TRUE(colours.palette);
    std::map<PngCompression, std::size_t> sizes;
    for (const auto c : {PngCompression::kDefault, PngCompression::kFast, PngCompression::kBest, PngCompression::kNone}) {
        Bytes png;
        ASSERT_TRUE(WriteIndexedPng(sprite, 32, 32, *colours.palette, true, png, c));
        sizes[c] = png.size();
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(ReadIndexedPng(png, nullptr, {}, image, error)) << error;
        EXPECT_EQ(image.pixels, sprite) << static_cast<int>(c);
    }
    EXPECT_LE(sizes[PngCompression::kDefault], pil.size());
    EXPECT_GE(sizes[PngCompression::kFast], sizes[PngCompression::kDefault]);
    EXPECT_LE(sizes[PngCompression::kBest], sizes[PngCompression::kDefault]);
    EXPECT_GT(sizes[PngCompression::kNone], sizes[PngCompression::kFast]);
    EXPECT_EQ(PngCompressionOfWord("best"), PngCompression::kBest);
    EXPECT_EQ(PngCompressionOfWord("fastest"), std::nullopt);
}

// An APNG says its frames before its image data; a plain PNG and bytes that are none say 0.
TEST(Png, AnAnimatedPngSaysHowManyFrames) {
    EXPECT_EQ(PngAnimationFrames(ReadFile(ZEL_FOREIGN_DIR "/pil-anim.png")), 3u);
    EXPECT_EQ(PngAnimationFrames(ReadFile(ZEL_FOREIGN_DIR "/pil-palette-8.png")), 0u);
    EXPECT_EQ(PngAnimationFrames(Bytes{1, 2, 3}), 0u);
    Bytes cut = ReadFile(ZEL_FOREIGN_DIR "/pil-anim.png");
    cut.resize(40);
    EXPECT_EQ(PngAnimationFrames(cut), 0u) << "a chunk past the end is not read";
}

// The benign faults PIL and ImageMagick take with a warning are read, each pixel showing what
// PIL shows: a tRNS chunk longer than the palette gives its first entries (and says so), and
// gAMA 1.0 beside sRGB changes no index.
TEST(Png, BenignFaultsAreReadAsPilReadsThem) {
    const struct {
        const char* name;
        const char* note;
    } cases[] = {
        {"hand-trns-long", "its tRNS chunk has 6 entries, more than the 4 of its palette: the first 4 are taken"},
        {"hand-gama-srgb", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = ReadFile(std::string(ZEL_FOREIGN_DIR "/") + c.name + ".png");
        const Bytes want = ReadFile(std::string(ZEL_FOREIGN_DIR "/") + c.name + ".rgba");
        PngPicture picture;
        std::string error;
        ASSERT_TRUE(ReadPng(file, {}, picture, error)) << error;
        ASSERT_FALSE(picture.colour);
        ASSERT_EQ(want.size(), picture.samples.size() * 4);
        for (std::size_t p = 0; p < picture.samples.size(); ++p) {
            const std::size_t i = picture.samples[p];
            const Bytes got = {picture.colours[3 * i], picture.colours[3 * i + 1], picture.colours[3 * i + 2], picture.alpha[i]};
            EXPECT_EQ(got, Bytes(want.begin() + static_cast<std::ptrdiff_t>(4 * p), want.begin() + static_cast<std::ptrdiff_t>(4 * p + 4)))
                << "pixel " << p;
        }
        EXPECT_EQ(picture.note, c.note);
    }
}

TEST(Png, KindsThatGiveNoIndicesAreRefusedWithWhatTheyAre) {
    const auto colours = PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal"));
    ASSERT_TRUE(colours.palette);
    const Palette* pal = &*colours.palette;
    const struct {
        const char* name;
        const Palette* colours;
        const char* error;
    } cases[] = {
        {"pil-rgb", nullptr, "an RGB PNG: its colours need a palette to give indices"},
        {"pil-rgba", nullptr, "an RGBA PNG: its colours need a palette to give indices"},
        {"pil-gray-alpha-8", nullptr, "a grey PNG with alpha: its colours need a palette to give indices"},
        {"im-gray-16", nullptr, "a 16-bit grey PNG: its colours need a palette to give indices"},
        {"im-gray-2", nullptr, "a 2-bit grey PNG: its colours need a palette to give indices"},
        {"im-rgba-16", nullptr, "a 16-bit RGBA PNG: its colours need a palette to give indices"},
        {"im-rgb-16", nullptr, "a 16-bit RGB PNG: its colours need a palette to give indices"},
        {"pil-rgb-foreign-colour", pal, "pixel (4, 2) #ff00ff is not in the palette"},
        {"pil-rgba-partial", pal, "pixel (3, 1) #05fa0280 is partly transparent"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(ReadFile(std::string(ZEL_FOREIGN_DIR "/") + c.name + ".png"), c.colours), c.error) << c.name;
}

// The lowest index of `colours` with each pixel's colour, 0 for a see-through one, and never 0
// for an opaque one in a file with transparency: the colour rules for pictures drawn in the
// target's colours, written plainly.
Bytes PlainIndices(const Bytes& rgba, const Palette& colours) {
    bool transparency = false;
    for (std::size_t p = 3; p < rgba.size(); p += 4) transparency = transparency || rgba[p] != 255;
    Bytes out;
    for (std::size_t p = 0; p + 3 < rgba.size(); p += 4) {
        if (rgba[p + 3] == 0) {
            out.push_back(0);
            continue;
        }
        std::size_t i = transparency ? 1 : 0;
        while (i < kPaletteEntries && !std::equal(&colours[3 * i], &colours[3 * i] + 3, &rgba[p])) ++i;
        EXPECT_LT(i, kPaletteEntries) << "a colour the target lacks";
        out.push_back(static_cast<std::uint8_t>(i));
    }
    return out;
}

// Files of every colour type and bit depth that give colours: 16 bits a channel, grayscale of
// 1, 2 and 4 bits (and 16), grayscale with alpha, interlaced and not, with and without tRNS,
// written by ImageMagick and PIL. Each reads to the very colours PIL shows of it (NAME.rgba),
// and takes through the colour rules the indices a plain search of the target gives.
TEST(Png, FilesOfEveryDepthGiveTheColoursTheyShow) {
    const auto colours = PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/colours.pal"));
    ASSERT_TRUE(colours.palette);
    const Palette gray = GrayscalePalette();
    const struct {
        const char* name;
        bool inColours;  // drawn in colours.pal's colours, else the grayscale ramp's
    } cases[] = {
        {"im-gray-1", false}, {"im-gray-1-interlaced", false}, {"im-gray-1-trns", false},
        {"im-gray-2", false}, {"im-gray-2-interlaced", false}, {"im-gray-2-trns", false},
        {"im-gray-4", false}, {"im-gray-4-interlaced", false}, {"im-gray-4-trns", false},
        {"im-gray-16", false}, {"im-gray-16-interlaced", false}, {"im-gray-16-trns", false},
        {"pil-gray-alpha-8", false}, {"im-gray-alpha-16", false}, {"im-gray-alpha-16-interlaced", false},
        {"im-rgb-16", true}, {"im-rgb-16-interlaced", true}, {"im-rgb-16-trns", true}, {"im-rgb-16-trns-interlaced", true},
        {"im-rgba-16", true}, {"im-rgba-16-interlaced", true},
    };
    for (const auto& c : cases) {
        const std::string base = std::string(ZEL_FOREIGN_DIR "/") + c.name;
        const Bytes shown = ReadFile(base + ".rgba");
        PngPicture picture;
        std::string error;
        ASSERT_TRUE(ReadPng(ReadFile(base + ".png"), {}, picture, error)) << c.name << ": " << error;
        EXPECT_TRUE(picture.colour) << c.name;
        EXPECT_EQ(picture.samples, shown) << c.name;
        bool seeThrough = false;
        for (std::size_t p = 3; p < shown.size(); p += 4) seeThrough = seeThrough || shown[p] != 255;
        if (seeThrough) {
            EXPECT_TRUE(picture.transparency) << c.name;
        }
        const Palette& target = c.inColours ? *colours.palette : gray;
        CColourRules rules(target, kPaletteEntries, "the palette", false, {});
        IndexedImage image;
        ColourReport report;
        ASSERT_TRUE(rules.GiveIndices(picture, image, report)) << c.name << ": " << report.error;
        EXPECT_EQ(image.pixels, PlainIndices(shown, target)) << c.name;
    }
}

// A 16-bit sample that is no widened 8-bit value rounds to the nearest; the tRNS gray value is
// compared at 16 bits; and such a colour is one of its own for remap.
TEST(Png, SixteenBitSamplesRoundAndTheirTrnsIsExact) {
    PngPicture picture;
    std::string error;
    ASSERT_TRUE(ReadPng(ReadFile(ZEL_FOREIGN_DIR "/hand-gray-16-trns.png"), {}, picture, error)) << error;
    const Bytes gray = {0x00, 0x00, 0x01, 0x12, 0x12, 0x7F, 0x80, 0xFE, 0xFF, 0xFF};
    EXPECT_EQ(picture.samples, ReadFile(ZEL_FOREIGN_DIR "/hand-gray-16-trns.rgba"));
    const Bytes alpha = {255, 255, 255, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_EQ(picture.samples.size(), 4 * gray.size());
    for (std::size_t k = 0; k < gray.size(); ++k) {
        EXPECT_EQ(picture.samples[4 * k], gray[k]) << k;
        EXPECT_EQ(picture.samples[4 * k + 3], alpha[k]) << k;
    }
    // Against black and red, the opaque black of a file with transparency is refused (only the
    // background has it), and the grays go to their nearest with remap.
    Palette red{};
    red[3] = 255;
    IndexedImage image;
    ColourReport report;
    EXPECT_FALSE(CColourRules(red, 2, "red.pal", false, {}).GiveIndices(picture, image, report));
    EXPECT_EQ(report.refused, Refused::kOnlyBackground);
    EXPECT_TRUE(CColourRules(red, 2, "red.pal", false, RemapOptions()).GiveIndices(picture, image, report)) << report.error;
}

TEST(Png, MalformedFilesAreRefused) {
    const Bytes good = Encode(Bytes(64, 5), 8, 8);
    const std::size_t idat = FindChunk(good, "IDAT");
    ASSERT_NE(idat, 0u);
    Bytes badCrc = good;
    badCrc[idat + 9] ^= 0x40;  // a byte of the image data; the CRC no longer holds
    Bytes cut(good.begin(), good.end() - 5);
    Bytes trailing = good;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    Bytes noSignature = good;
    noSignature[1] = 'X';
    EXPECT_EQ(Refusal(badCrc), "chunk IDAT at byte " + std::to_string(idat) + " fails its CRC check");
    EXPECT_EQ(Refusal(cut), "the file is cut short: it ends before its IEND chunk");
    EXPECT_EQ(Refusal(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idat + 20))),
              "the file is cut short: chunk IDAT at byte " + std::to_string(idat) + " runs past its end");
    EXPECT_EQ(Refusal(trailing), "4 bytes follow its IEND chunk");
    EXPECT_EQ(Refusal(noSignature), "not a PNG file");
    EXPECT_EQ(Refusal({}), "not a PNG file");
    // Well-formed chunks whose image data is damaged: zlib's own check catches it.
    Bytes badData = good;
    badData[idat + 9] ^= 0x40;
    const std::uint32_t length = Big32(good, idat);
    PutBig32(badData, idat + 8 + length, static_cast<std::uint32_t>(crc32(0, &badData[idat + 4], 4 + length)));
    EXPECT_FALSE(Refusal(badData).empty());
}

// Rewrites the IHDR's width and height and its CRC.
Bytes WithSize(Bytes png, std::uint32_t w, std::uint32_t h) {
    PutBig32(png, 16, w);
    PutBig32(png, 20, h);
    PutBig32(png, 29, static_cast<std::uint32_t>(crc32(0, &png[12], 17)));
    return png;
}

TEST(Png, SizesPastTheLimitsAreRefusedBeforeAllocating) {
    const Bytes small = Encode(Bytes(16, 1), 4, 4);
    EXPECT_EQ(Refusal(WithSize(small, 65536, 1)), "its size 65536 x 1 is outside 1 ... 65535 x 1 ... 65535");
    EXPECT_EQ(Refusal(small, nullptr, {2, 65535, 0xFFFFFFFFu}), "its size 4 x 4 is outside 1 ... 2 x 1 ... 65535");
    // A bomb: 65535 x 65535 declared, a few dozen bytes of data. Refused without the 4 GiB.
    EXPECT_EQ(Refusal(WithSize(small, 65535, 65535)), "its image data is too short for its size 65535 x 65535");
    EXPECT_EQ(Refusal(WithSize(small, 100000, 100000), nullptr, {0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFFu}),
              "its 10000000000 pixels are more than a bank can hold");
}

// An interlaced file's passes each cover the whole picture: its rows are handed on as
// ReadPng gives them, read pass by pass at the first row.
TEST(Png, AnInterlacedFileIsReadPassByPass) {
    const std::string foreign = ZEL_FOREIGN_DIR "/";
    const Bytes small = ReadFile(foreign + "im-palette-interlaced.png");
    ASSERT_EQ(small[28], 1) << "the file is interlaced";
    PngPicture whole, header;
    std::string error;
    ASSERT_TRUE(ReadPng(small, {}, whole, error)) << error;
    CPngRowReader rows;
    ASSERT_TRUE(rows.Open(small, {}, header, error)) << error;
    Bytes got(rows.RowBytes() * header.height);
    for (std::uint32_t y = 0; y < header.height; ++y)
        ASSERT_TRUE(rows.NextRow(std::span(got).subspan(y * rows.RowBytes(), rows.RowBytes()), error)) << error;
    EXPECT_EQ(got, whole.samples);
}

// A PNG of the given IHDR fields whose samples are value(x, y) (one byte each), Adam7
// interlaced or not, made here pass by pass.
Bytes MadePng(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t type, bool interlaced, std::size_t bytesPerPixel,
              const std::function<std::uint8_t(std::uint32_t, std::uint32_t, std::size_t)>& value) {
    Bytes raw;
    const auto addRows = [&](std::uint32_t x0, std::uint32_t y0, std::uint32_t dx, std::uint32_t dy) {
        for (std::uint32_t y = y0; y < h; y += dy) {
            if (x0 >= w) return;
            raw.push_back(0);
            for (std::uint32_t x = x0; x < w; x += dx)
                for (std::size_t c = 0; c < bytesPerPixel; ++c) raw.push_back(value(x, y, c));
        }
    };
    if (interlaced) {
        const std::uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes) addRows(p[0], p[1], p[2], p[3]);
    } else {
        addRows(0, 0, 1, 1);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes data(size);
    EXPECT_EQ(compress2(data.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1), Z_OK);
    data.resize(size);
    Bytes png(kPngSignature.begin(), kPngSignature.end());
    const auto chunk = [&png](const char* name, const Bytes& body) {
        const std::size_t at = png.size();
        png.resize(at + 8);
        PutBig32(png, at, static_cast<std::uint32_t>(body.size()));
        std::memcpy(&png[at + 4], name, 4);
        png.insert(png.end(), body.begin(), body.end());
        png.resize(png.size() + 4);
        PutBig32(png, png.size() - 4, static_cast<std::uint32_t>(crc32(0, &png[at + 4], static_cast<uInt>(4 + body.size()))));
    };
    Bytes ihdr(13, 0);
    PutBig32(ihdr, 0, w);
    PutBig32(ihdr, 4, h);
    ihdr[8] = depth;
    ihdr[9] = type;
    ihdr[12] = interlaced ? 1 : 0;
    chunk("IHDR", ihdr);
    chunk("IDAT", data);
    chunk("IEND", {});
    return png;
}

// An interlaced file larger than is held goes through a temporary file: each row as the
// same picture stored without interlacing gives it, grayscale and 16-bit RGBA alike.
TEST(Png, ALargeInterlacedFileIsReadThroughATemporaryFile) {
    const auto gray = [](std::uint32_t x, std::uint32_t y, std::size_t) { return static_cast<std::uint8_t>(x * 7 + y * 13 + (x ^ y)); };
    const auto rgba = [](std::uint32_t x, std::uint32_t y, std::size_t c) { return static_cast<std::uint8_t>(x * (c + 1) + y * 3 + c * 50); };
    const struct {
        const char* what;
        std::uint32_t w, h;
        std::uint8_t depth, type;
        std::size_t bytes;
        std::function<std::uint8_t(std::uint32_t, std::uint32_t, std::size_t)> value;
    } cases[] = {
        {"gray, held", 603, 601, 8, 0, 1, gray},
        {"16-bit RGBA, 36 MB as stored", 1501, 2999, 16, 6, 8, rgba},
        {"16-bit RGBA of one column", 1, 5000, 16, 6, 8, rgba},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes interlaced = MadePng(c.w, c.h, c.depth, c.type, true, c.bytes, c.value);
        const Bytes plain = MadePng(c.w, c.h, c.depth, c.type, false, c.bytes, c.value);
        PngPicture a, b;
        CPngRowReader ra, rb;
        std::string error;
        ASSERT_TRUE(ra.Open(interlaced, {}, a, error)) << error;
        ASSERT_TRUE(rb.Open(plain, {}, b, error)) << error;
        ASSERT_EQ(ra.RowBytes(), rb.RowBytes());
        Bytes rowA(ra.RowBytes()), rowB(rb.RowBytes());
        for (std::uint32_t y = 0; y < c.h; ++y) {
            ASSERT_TRUE(ra.NextRow(rowA, error)) << error << " at row " << y;
            ASSERT_TRUE(rb.NextRow(rowB, error)) << error;
            ASSERT_EQ(rowA, rowB) << "row " << y;
        }
        EXPECT_FALSE(ra.NextRow(rowA, error));
    }
}

// A row wider than can be read is refused before libpng holds one, whatever the limits.
TEST(Png, RowsPastTheirBoundAreRefusedBeforeAllocating) {
    const Bytes small = Encode(Bytes(16, 1), 4, 4);
    const PngLimits wide{0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFFu};
    EXPECT_EQ(Refusal(WithSize(small, 0x7FFFFFFF, 1), nullptr, wide),
              "its rows of 2147483647 pixels take 2147483647 bytes each, more than the 16 MiB a row may take");
    PngPicture header;
    CPngRowReader rows;
    std::string error;
    const auto zero = [](std::uint32_t, std::uint32_t, std::size_t) { return std::uint8_t{0}; };
    EXPECT_TRUE(rows.Open(MadePng(1 << 24, 1, 8, 0, false, 1, zero), wide, header, error)) << "16 Mi values a row: " << error;
    EXPECT_EQ(Refusal(WithSize(MadePng(2, 1, 8, 6, false, 4, zero), (1 << 22) + 1, 1), nullptr, wide),
              "its rows of 4194305 pixels take 16777220 bytes each, more than the 16 MiB a row may take")
        << "RGBA of 4 Mi pixels and one more";
}

}  // namespace
}  // namespace picture
