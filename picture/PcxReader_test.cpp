// The 8-bit PCX reader on files PIL and ImageMagick wrote, and on files cut or forged.
#include "picture/PcxReader.h"

#include <gtest/gtest.h>

#include "testing/TestSupport.h"
#include "picture/Pcx.h"

namespace picture {
namespace {

using testing_support::Bytes;
using testing_support::ReadFile;

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. The reason
// is returned for the caller to compare.
std::string Refusal(const Bytes& file) {
    IndexedImage image;
    Palette palette{};
    std::string why;
    EXPECT_FALSE(ReadPcx8(file, image, palette, why));
    return why;
}

TEST(PcxReader, FilesOtherProgramsWroteGiveTheirIndicesAndColours) {
    const struct {
        const char* name;
        std::uint32_t w, h;
    } cases[] = {{"pil-8bit", 21, 9}, {"pil-runs", 150, 4}, {"im-8bit", 13, 7}};
    for (const auto& c : cases) {
        const std::string base = std::string(ZEL_FOREIGN_DIR "/") + c.name;
        const Bytes file = ReadFile(base + ".pcx");
        IndexedImage image;
        Palette palette{};
        std::string why;
        // ASSERT stops the test at a refused file, whose image and palette would be of no use to
        // the checks below.
        ASSERT_TRUE(ReadPcx8(file, image, palette, why)) << c.name << ": " << why;
        EXPECT_EQ(image.width, c.w) << c.name;
        EXPECT_EQ(image.height, c.h) << c.name;
        // The .idx file holds the expected indices, one byte per pixel, row by row without
        // padding.
        EXPECT_EQ(image.pixels, ReadFile(base + ".idx")) << c.name;
        EXPECT_TRUE(std::equal(palette.begin(), palette.end(), file.end() - 768)) << c.name;
    }
}

TEST(PcxReader, OtherKindsSayWhatTheyAre) {
    EXPECT_EQ(Refusal(ReadFile(ZEL_FOREIGN_DIR "/pil-1bit.pcx")),
              "a PCX file with 1 bit per pixel and 1 plane has no 256-colour palette");
    EXPECT_EQ(Refusal(ReadFile(ZEL_FOREIGN_DIR "/pil-rgb.pcx")),
              "a PCX file with 8 bits per pixel and 3 planes has no 256-colour palette");
    // Not a PCX file at all, so it is refused before bits and planes are looked at.
    EXPECT_EQ(Refusal(ReadFile(ZEL_FOREIGN_DIR "/pil-gray-8.png")), "not a PCX file");
}

// A PCX file of our own: header, `data`, marker, palette.
Bytes Pcx(std::uint16_t w, std::uint16_t h, std::uint16_t bytesPerLine, const Bytes& data) {
    // Everything starts as 0x22 and the header is then cleared, which leaves 0x22 in the 768
    // palette bytes; a test below looks for it there.
    Bytes f(128 + data.size() + 1 + 768, 0x22);
    std::fill(f.begin(), f.begin() + 128, std::uint8_t{0});
    // The fields that make ReadPcx8 take the file: manufacturer, version, run-length encoding, 8
    // bits per pixel, one plane.
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8, f[65] = 1;
    // xmin and ymin stay 0, so the last column is w - 1: a width of 3 stores 2. Low byte first, as
    // in the other 16-bit fields.
    f[8] = static_cast<std::uint8_t>((w - 1) & 0xFF), f[9] = static_cast<std::uint8_t>((w - 1) >> 8);
    f[10] = static_cast<std::uint8_t>((h - 1) & 0xFF), f[11] = static_cast<std::uint8_t>((h - 1) >> 8);
    f[66] = static_cast<std::uint8_t>(bytesPerLine & 0xFF), f[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
    std::copy(data.begin(), data.end(), f.begin() + 128);
    f[128 + data.size()] = 0x0C;
    return f;
}

TEST(PcxReader, RunsAndRowsAreCheckedAgainstThePictureAndTheData) {
    // 3 x 2 in lines of 4 bytes: a run over a line's end into the next is taken; the padding
    // byte of each line is dropped.
    IndexedImage image;
    Palette palette{};
    std::string why;
    ASSERT_TRUE(ReadPcx8(Pcx(3, 2, 4, {0xC5, 7, 0x01, 0x09, 0x00}), image, palette, why)) << why;
    EXPECT_EQ(image.pixels, (Bytes{7, 7, 7, 7, 1, 9}));
    EXPECT_EQ(palette[0], 0x22);

    // The lines take 8 bytes and the first run fills 5, so a run of 4 exceeds the 3 left. Its
    // length byte is the third data byte: 128 + 2 = 130.
    EXPECT_EQ(Refusal(Pcx(3, 2, 4, {0xC5, 7, 0xC4, 1})), "a run of 4 at byte 130 runs past the end of the picture");
    // Five of 8 bytes are decoded when the data runs out, and 5 / 4 is row 1, counted from 0.
    EXPECT_EQ(Refusal(Pcx(3, 2, 4, {0xC5, 7})), "the picture data ends in row 1 of 2");
    // The run's length byte is the last byte of data. The next byte in the file is the palette
    // marker, which must not be taken as the run's value.
    EXPECT_EQ(Refusal(Pcx(3, 2, 4, {0xC5, 7, 0xC2})), "a run at byte 130 is cut short");
    EXPECT_EQ(Refusal(Pcx(3, 2, 2, {0xC5, 7})), "its rows of 3 pixels are stored in 2 bytes a line");
    // 65535 x 65535 declared over four bytes of data: refused before the 4 GiB are taken.
    EXPECT_EQ(Refusal(Pcx(65535, 65535, 65535, {0xFF, 1, 0xFF, 1})),
              "its picture of 65535 x 65535 is larger than its data can hold");
    Bytes uncompressed = Pcx(3, 2, 4, Bytes(8, 1));
    // The eight data bytes would fill both lines, so the encoding byte alone causes the refusal.
    uncompressed[2] = 0;
    EXPECT_EQ(Refusal(uncompressed), "an 8-bit PCX file without run-length encoding");
    Bytes empty = Pcx(3, 2, 4, Bytes(8, 1));
    // Only the low byte changes, giving an xmin of 9 against an xmax of 2.
    empty[4] = 9;  // xmin past xmax
    EXPECT_EQ(Refusal(empty), "its window (9, 0) - (2, 1) is empty");
    // Cut to 120 bytes, it is shorter than the 128-byte header, so IsPcx fails although its first
    // bytes are right.
    const Bytes whole = Pcx(3, 2, 4, {});
    EXPECT_EQ(Refusal(Bytes(whole.begin(), whole.begin() + 120)), "not a PCX file");
}

}  // namespace
}  // namespace picture
