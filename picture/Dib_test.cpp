// The DIB reader on BMP files that PIL and ImageMagick wrote (a clipboard's DIB is such a file
// without its first 14 bytes), against what PIL reads from them; and its refusals.
#include "picture/Dib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/TestSupport.h"

namespace picture {
namespace {

using testing_support::Bytes;
using testing_support::ReadFile;

const std::string kForeign = ZEL_FOREIGN_DIR "/";

// What a picture shows, R, G, B, A a pixel.
Bytes Shown(const PngPicture& p) {
    if (p.colour) return p.samples;
    Bytes rgba;
    for (const std::uint8_t i : p.samples) {
        rgba.insert(rgba.end(), {p.colours[3 * std::size_t{i}], p.colours[3 * std::size_t{i} + 1], p.colours[3 * std::size_t{i} + 2]});
        rgba.push_back(p.alpha[i]);
    }
    return rgba;
}

TEST(Dib, ReadsWhatOtherProgramsWrite) {
    const struct {
        const char* name;
        bool indexed;
    } cases[] = {
        {"pil-bmp-8", true}, {"pil-bmp-1", true}, {"pil-bmp-24", false}, {"pil-bmp-32", false},
        {"im-bmp-v5", false}, {"im-bmp3-8", true}, {"im-bmp3-24", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = ReadFile(kForeign + c.name + ".bmp");
        const Bytes want = ReadFile(kForeign + c.name + ".rgba");
        PngPicture p;
        std::string why;
        ASSERT_TRUE(ReadBmp(file, p, why)) << why;
        EXPECT_EQ(!p.colour, c.indexed);
        const Bytes got = Shown(p);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); i += 4) {
            ASSERT_EQ(got[i + 3], want[i + 3]) << "alpha of pixel " << i / 4;
            // A see-through pixel's colour is the writer's to choose.
            if (want[i + 3] != 0) {
                ASSERT_TRUE(std::equal(&got[i], &got[i + 3], &want[i])) << "pixel " << i / 4;
            }
        }
        // The same DIB without its file header, as the clipboard carries it.
        PngPicture packed;
        ASSERT_TRUE(ReadDib(std::span(file).subspan(kBmpFileHeader), packed, why)) << why;
        EXPECT_EQ(packed.samples, p.samples);
    }
}

// A DIB of 8 bits, w x h, `used` colours in its table, the rows given (bottom-up).
Bytes Dib8(std::int32_t w, std::int32_t h, std::uint32_t used, const Bytes& rows) {
    const std::size_t entries = used ? used : 256;
    Bytes d(40 + 4 * entries + rows.size(), 0);
    const auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) d[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 40, 4), put(4, static_cast<std::uint32_t>(w), 4), put(8, static_cast<std::uint32_t>(h), 4), put(12, 1, 2), put(14, 8, 2),
        put(32, used, 4);
    // Entry i: blue i, nothing else.
    for (std::size_t i = 0; i < entries; ++i) d[40 + 4 * i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < rows.size(); ++i) d[40 + 4 * entries + i] = rows[i];
    return d;
}

TEST(Dib, SaysWhatIsWrongAndWhere) {
    const Bytes rle = ReadFile(kForeign + "im-bmp3-8-rle.bmp");
    const struct {
        const char* what;
        Bytes dib;
        const char* why;
    } cases[] = {
        {"compressed rows", Bytes(rle.begin() + 14, rle.end()), "its rows are compressed (RLE8), which is not read"},
        {"too short", Bytes{40, 0}, "not a DIB: 2 bytes"},
        {"no DIB header", Bytes(40, 0), "not a DIB: a header of 0 bytes"},
        {"rows cut short", Dib8(4, 2, 2, Bytes(6, 1)), "its rows are cut short: 6 of 8 bytes"},
        {"an entry past the table", Dib8(4, 1, 2, Bytes{1, 5, 0, 0}), "pixel (1, 0) is entry 5, past the 2 colours of its table"},
        {"no size", Dib8(0, 1, 2, Bytes{}), "a picture of 0 x 1, not 1 to 65535 a side and 2^26 pixels at most"},
    };
    for (const auto& c : cases) {
        PngPicture p;
        std::string why;
        EXPECT_FALSE(ReadDib(c.dib, p, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
    // A top-down DIB (a negative height) reads its rows in order.
    PngPicture p;
    std::string why;
    ASSERT_TRUE(ReadDib(Dib8(4, -2, 3, Bytes{0, 1, 2, 1, 2, 2, 2, 0}), p, why)) << why;
    EXPECT_EQ(p.samples, (Bytes{0, 1, 2, 1, 2, 2, 2, 0}));
    ASSERT_TRUE(ReadDib(Dib8(4, 2, 3, Bytes{0, 1, 2, 1, 2, 2, 2, 0}), p, why)) << why;
    EXPECT_EQ(p.samples, (Bytes{2, 2, 2, 0, 0, 1, 2, 1})) << "bottom-up: the last row first";
    EXPECT_EQ(p.entries, 3u);
}

}  // namespace
}  // namespace picture
