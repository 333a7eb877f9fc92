/*
 * Tests ramps, hex text, orders, sorts and the search for equal colours. The OKLab ramp is
 * measured with a conversion written here in doubles. Orders are checked as permutations or
 * applied through Reordered and IndexMap, to see that pixels keep their colours and that sorted
 * keys run one way. Random input comes from fixed seeds, so a failure can be repeated.
 */
#include "picture/PaletteEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace picture {
namespace {

// OKLab in doubles, from its definition, for the test alone.
std::array<double, 3> Lab(double r, double g, double b) {
    // Shares the matrix coefficients with Oklab.h but none of its code, so an error in the lookup
    // table or in CubeRoot can't cancel out by standing on both sides of a comparison.
    const auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double R = lin(r), G = lin(g), B = lin(b);
    const double l = std::cbrt(0.4122214708 * R + 0.5363325363 * G + 0.0514459929 * B);
    const double m = std::cbrt(0.2119034982 * R + 0.6806995451 * G + 0.1073969566 * B);
    const double s = std::cbrt(0.0883024619 * R + 0.2817188376 * G + 0.6299787005 * B);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// The standard fixes mt19937's sequence, so a seed gives the same palette everywhere. The cast
// keeps the low byte of each draw.
Palette RandomPalette(unsigned seed) {
    std::mt19937 random(seed);
    Palette p{};
    for (auto& v : p) v = static_cast<std::uint8_t>(random());
    return p;
}

TEST(PaletteEdit, OklabRampStepsEquallyInOklabBetweenItsEnds) {
    Palette p = RandomPalette(1);
    const std::size_t lo = 10, hi = 20;
    p[3 * lo] = 200, p[3 * lo + 1] = 30, p[3 * lo + 2] = 40;   // a red
    p[3 * hi] = 20, p[3 * hi + 1] = 60, p[3 * hi + 2] = 220;   // to a blue
    Reserved reserved;
    // Reserves the middle entry. Those after it are still expected at their own share of the way,
    // 16 at 0.6, which shows that a reserved entry uses up its step.
    reserved.set(15);
    const Palette before = p;
    Ramp(p, lo, hi, RampSpace::kOklab, reserved);
    const auto first = Lab(200, 30, 40), last = Lab(20, 60, 220);
    for (std::size_t i = lo + 1; i < hi; ++i) {
        if (i == 15) continue;
        const double t = static_cast<double>(i - lo) / static_cast<double>(hi - lo);
        const auto got = Lab(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
        // Within what rounding to bytes moves a colour.
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(got[c], first[c] + (last[c] - first[c]) * t, 0.006) << i << " " << c;
    }
    // What the ramp must leave alone: its two ends, the reserved entry, the neighbour just past
    // the range, and the first and last entries of the palette.
    for (const std::size_t kept : {std::size_t{0}, lo, std::size_t{15}, hi, std::size_t{21}, std::size_t{255}})
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(p[3 * kept + c], before[3 * kept + c]) << kept;
}

TEST(PaletteEdit, SrgbRampIsStraightInTheBytes) {
    Palette p{};
    p[3 * 0] = 0, p[3 * 0 + 1] = 100, p[3 * 0 + 2] = 255;
    // Over four steps red rises by 50 each, green stands still and blue falls by 50 each, so the
    // three directions are covered with whole numbers and no rounding.
    p[3 * 4] = 200, p[3 * 4 + 1] = 100, p[3 * 4 + 2] = 55;
    Ramp(p, 0, 4, RampSpace::kSrgb, {});
    const std::uint8_t want[5][3] = {{0, 100, 255}, {50, 100, 205}, {100, 100, 155}, {150, 100, 105}, {200, 100, 55}};
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(p[3 * i + c], want[i][c]) << i;
}

TEST(PaletteEdit, OklabComesBackToTheSameBytes) {
    std::mt19937 random(7);
    for (int n = 0; n < 2000; ++n) {
        const std::uint8_t r = static_cast<std::uint8_t>(random()), g = static_cast<std::uint8_t>(random()),
                           b = static_cast<std::uint8_t>(random());
        // The way there and back runs in floats and ends in a rounding, so each channel is allowed
        // to be off by one.
        const auto back = SrgbOfOklab(OklabOf(r, g, b));
        EXPECT_NEAR(back[0], r, 1);
        EXPECT_NEAR(back[1], g, 1);
        EXPECT_NEAR(back[2], b, 1);
    }
}

TEST(PaletteEdit, HexColoursAreReadExactly) {
    // Good input comes with and without the #, in both letter cases. The rest is one digit short,
    // one too many, a letter past f, no text, and a second #.
    const struct {
        const char* text;
        std::optional<std::array<std::uint8_t, 3>> rgb;
    } cases[] = {
        {"#1A2b3C", std::array<std::uint8_t, 3>{0x1a, 0x2b, 0x3c}}, {"ff0080", std::array<std::uint8_t, 3>{255, 0, 128}},
        {"#000000", std::array<std::uint8_t, 3>{0, 0, 0}},           {"#12345", std::nullopt},
        {"#1234567", std::nullopt},                                  {"#12345g", std::nullopt},
        {"", std::nullopt},                                          {"##123456", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHexColour(c.text), c.rgb) << c.text;
    Palette p{};
    // The last byte, 0xc0, makes sure that a low digit of 0 is written too.
    p[3 * 9] = 0x1a, p[3 * 9 + 1] = 0x2b, p[3 * 9 + 2] = 0xc0;
    EXPECT_EQ(HexColourText(p, 9), "#1a2bc0");
}

// 256 bytes that all differ must be 0 ... 255, each once, so the size of the set settles it.
bool IsPermutation(const EntryOrder& order) {
    std::set<int> seen(order.from.begin(), order.from.end());
    return seen.size() == kPaletteEntries;
}

TEST(PaletteEdit, AMoveTakesTheBlockToItsPlace) {
    // Blocks go towards the front, towards the back, to the very front and to the very end. The
    // two cases that move nothing name the second entry of the block and the place right behind
    // it.
    const struct {
        std::size_t lo, hi, before;
        std::vector<int> first;  // the first entries after
    } cases[] = {
        {5, 6, 2, {0, 1, 5, 6, 2, 3, 4, 7}},
        {1, 1, 4, {0, 2, 3, 1, 4, 5}},
        {2, 3, 0, {2, 3, 0, 1, 4}},
        {0, 0, 256, {1, 2, 3}},
        {3, 4, 4, {0, 1, 2, 3, 4, 5}},  // onto itself: nothing moves
        {3, 4, 5, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        const EntryOrder order = MoveOrder(c.lo, c.hi, c.before);
        EXPECT_TRUE(IsPermutation(order));
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(order.from[i], c.first[i]) << c.lo << " " << i;
    }
    // The cases compare only the first entries, so the far end is looked at here: entry 0 put
    // before 256 lands in place 255.
    EXPECT_EQ(MoveOrder(0, 0, 256).from[255], 0);
    EXPECT_EQ(SwapOrder(3, 9).from[3], 9);
    EXPECT_EQ(SwapOrder(3, 9).from[9], 3);
}

TEST(PaletteEdit, TheIndexMapKeepsEveryPixelsColour) {
    PaletteColours palette = WholePalette(RandomPalette(3));
    // Without one alpha that differs, the alpha check below would pass for any order. Entry 7 is
    // the first of the block that the first order moves.
    palette.alpha[7] = 0;
    std::mt19937 random(5);
    // None of these moves entry 0, so each must be accepted for keeping the picture. The empty
    // usage is enough for the sort, since the hue key doesn't read it.
    const EntryOrder orders[] = {MoveOrder(7, 40, 200), SwapOrder(1, 255), MoveOrder(100, 120, 1),
                                 SortOrder(palette.colours, 1, 255, SortKey::kHue, {}, {})};
    for (const EntryOrder& order : orders) {
        const PaletteColours after = Reordered(palette, order);
        const auto map = order.IndexMap();
        EXPECT_EQ(map[0], 0);
        EXPECT_TRUE(KeepPictureRefusal(order).empty());
        for (int n = 0; n < 1000; ++n) {
            const std::size_t i = random() % kPaletteEntries;
            // A pixel of index i is rewritten to map[i], and has to show in the new palette the
            // colour that i showed in the old one.
            for (std::size_t c = 0; c < 3; ++c) ASSERT_EQ(after.colours[3 * map[i] + c], palette.colours[3 * i + c]);
            ASSERT_EQ(after.alpha[map[i]], palette.alpha[i]);
        }
    }
    // The counterpart: swapping 0 and 4 moves the background, so there must be a reason for
    // refusing.
    EXPECT_FALSE(KeepPictureRefusal(SwapOrder(0, 4)).empty());
}

TEST(PaletteEdit, ASortKeepsReservedEntriesAndIndexZeroAndIsDoneOnce) {
    for (const SortKey key : {SortKey::kLightness, SortKey::kHue, SortKey::kUse}) {
        PaletteColours palette = WholePalette(RandomPalette(11));
        // Some colours twice, so that ties are kept in order.
        for (std::size_t c = 0; c < 3; ++c) palette.colours[3 * 50 + c] = palette.colours[3 * 30 + c];
        Usage usage{};
        std::mt19937 random(13);
        // Only five different counts over 256 entries, so that the sort by use has many ties.
        for (auto& u : usage) u = random() % 5;
        Reserved reserved;
        reserved.set(20), reserved.set(21), reserved.set(99);
        // The range starts at 0 on purpose: SortOrder itself has to pass over the background.
        const EntryOrder order = SortOrder(palette.colours, 0, 200, key, usage, reserved);
        ASSERT_TRUE(IsPermutation(order));
        // 0 is the background, 20, 21 and 99 are reserved, and 201 and 255 lie outside the range.
        for (const unsigned fixed : {0u, 20u, 21u, 99u, 201u, 255u}) EXPECT_EQ(order.from[fixed], fixed);
        const PaletteColours sorted = Reordered(palette, order);
        Usage usageAfter{};
        const auto map = order.IndexMap();
        // The counts belong to the pixels and so follow their indices through the map. The second
        // sort by use needs them in their new places.
        for (std::size_t i = 0; i < kPaletteEntries; ++i) usageAfter[map[i]] = usage[i];
        // The keys of the entries sorted go one way.
        double last = -1e9;
        for (std::size_t i = 1; i <= 200; ++i) {
            if (reserved[i]) continue;
            const auto lab = OklabOf(sorted.colours[3 * i], sorted.colours[3 * i + 1], sorted.colours[3 * i + 2]);
            // Hue gets no key here; its order is covered by the repeated sort below and by the
            // next test.
            const double k = key == SortKey::kLightness ? lab[0] : key == SortKey::kUse ? -static_cast<double>(usageAfter[i]) : 0.0;
            if (key != SortKey::kHue) {
                EXPECT_GE(k, last) << i;
            }
            last = k;
        }
        // Sorting the result again must move nothing, ties included: entries of equal use that
        // changed places would show up here.
        EXPECT_TRUE(SortOrder(sorted.colours, 0, 200, key, usageAfter, reserved).IsIdentity()) << static_cast<int>(key);
    }
}

TEST(PaletteEdit, HueSortsGraysFirstThenRedYellowGreenBlue) {
    Palette p{};
    // Given out of hue order, with the lighter gray before the darker one, so that the grays have
    // to change places as well.
    const std::uint8_t colours[][3] = {{0, 0, 255}, {0, 200, 0}, {128, 128, 128}, {230, 220, 0}, {255, 0, 0}, {20, 20, 20}};
    // Stored one place up, as SortOrder leaves entry 0 alone: red, at 4 in the list, is entry 5 in
    // the order wanted.
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t c = 0; c < 3; ++c) p[3 * (i + 1) + c] = colours[i][c];
    const EntryOrder order = SortOrder(p, 1, 6, SortKey::kHue, {}, {});
    // Dark gray, gray, red, yellow, green, blue.
    const int want[] = {6, 3, 5, 4, 2, 1};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(order.from[i + 1], want[i]) << i;
    EXPECT_EQ(SortKeyOfWord("hue"), SortKey::kHue);
    EXPECT_EQ(SortKeyOfWord("use"), SortKey::kUse);
    // The words are matched with their case, so a capital is enough to miss.
    EXPECT_EQ(SortKeyOfWord("Hue"), std::nullopt);
}

TEST(PaletteEdit, EntriesOfTheSameColourAreFound) {
    Palette p = GrayscalePalette();
    // The entries of a gray ramp all differ, so these copies make the only pairs: 5 with 200, and
    // 9 with 250.
    for (std::size_t c = 0; c < 3; ++c) p[3 * 200 + c] = p[3 * 5 + c], p[3 * 250 + c] = p[3 * 9 + c];
    // 240 falls between the two copies: 200 is below the count and 250 isn't.
    const Reserved same = SameColours(p, 240);
    EXPECT_TRUE(same[5]);
    EXPECT_TRUE(same[200]);
    EXPECT_FALSE(same[9]);  // its twin is past the count
    EXPECT_FALSE(same[250]);
    EXPECT_EQ(same.count(), 2u);
}

}  // namespace
}  // namespace picture
