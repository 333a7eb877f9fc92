// Palettes from RIFF palette files and from PCX files, told apart by content.
#include "picture/PaletteFile.h"

#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "picture/Pcx.h"
#include "picture/RiffPalette.h"

namespace picture {
namespace {

using testing_support::Bytes;
using testing_support::ReadFile;

TEST(Palette, RiffPaletteGivesItsEntriesWithoutTheFlags) {
    const auto load = PaletteFromFile(testing_support::MakePalette());
    ASSERT_TRUE(load.palette) << load.error;
    for (std::size_t i = 0; i < kPaletteEntries; ++i) {
        EXPECT_EQ((*load.palette)[3 * i], i);
        EXPECT_EQ((*load.palette)[3 * i + 1], 255 - i);
        EXPECT_EQ((*load.palette)[3 * i + 2], i / 2);
    }
}

// (The dialogs' palette check keeps its own words: RiffPalette.h.)
TEST(Palette, RefusedWithWhatIsWrong) {
    Bytes extra = testing_support::MakePalette();
    extra.push_back(0);
    Bytes sixteen = testing_support::MakePalette();
    sixteen[22] = 16;
    sixteen[23] = 0;
    // The header says 1048 bytes, but the file was cut to match a shorter RIFF size.
    Bytes cut = testing_support::MakePalette();
    cut.resize(500);
    cut[4] = static_cast<std::uint8_t>((500 - 8) & 0xFF);
    cut[5] = static_cast<std::uint8_t>((500 - 8) >> 8);
    const struct {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"one byte appended", extra, "a RIFF palette: its header says 1,048 bytes, the file has 1,049"},
        {"16 entries", sixteen, "a RIFF palette: its data chunk says 1,028 bytes; 16 entries take 68"},
        {"ends before its entries", cut, "a RIFF palette cut short: 500 of 1,048 bytes"},
        {"eleven bytes", Bytes(11, 'R'),
         "not a palette: no RIFF, PNG, PCX, JASC-PAL or GIMP header, no lines of hex colours; 11 bytes is no raw palette "
         "size (768 or 772)"},
        {"text", Bytes(2000, 'x'),
         "not a palette: no RIFF, PNG, PCX, JASC-PAL or GIMP header, no lines of hex colours; 2,000 bytes is no raw "
         "palette size (768 or 772)"},
    };
    for (const auto& c : cases) {
        const auto load = PaletteFromFile(c.bytes);
        EXPECT_FALSE(load.palette) << c.what;
        EXPECT_EQ(load.error, c.error) << c.what;
    }
}

TEST(Palette, GrayscaleRamp) {
    const Palette gray = GrayscalePalette();
    EXPECT_EQ(gray[0], 0);
    EXPECT_EQ(gray[3 * 77 + 1], 77);
    EXPECT_EQ(gray[3 * 255 + 2], 255);
}

// PCX files PIL wrote: an 8-bit one gives its last 768 bytes; others say what they are.
TEST(Palette, PcxFilesWrittenByPil) {
    const Bytes pcx = ReadFile(ZEL_FOREIGN_DIR "/pil-8bit.pcx");
    const auto load = PaletteFromFile(pcx);
    ASSERT_TRUE(load.palette) << load.error;
    EXPECT_TRUE(std::equal(load.palette->begin(), load.palette->end(), pcx.end() - 768));
    EXPECT_EQ((*load.palette)[3 * 7], 7);  // the script's entry 7: red 7, green 248
    EXPECT_EQ((*load.palette)[3 * 7 + 1], 248);

    EXPECT_EQ(PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/pil-1bit.pcx")).error,
              "a PCX file with 1 bit per pixel and 1 plane has no 256-colour palette");
    EXPECT_EQ(PaletteFromFile(ReadFile(ZEL_FOREIGN_DIR "/pil-rgb.pcx")).error,
              "a PCX file with 8 bits per pixel and 3 planes has no 256-colour palette");
    Bytes noMarker = pcx;
    noMarker[noMarker.size() - 769] = 0;
    EXPECT_EQ(PaletteFromFile(noMarker).error, "an 8-bit PCX file without its 256-colour palette at the end");
    // A header alone, cut before any palette could follow.
    EXPECT_FALSE(PaletteFromFile(Bytes(pcx.begin(), pcx.begin() + 200)).palette);
}

}  // namespace
}  // namespace picture
