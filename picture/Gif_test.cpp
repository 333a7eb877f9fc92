// Animated GIF: our own files give back every index; frames are composed as GIF specifies
// (place, transparent index, disposal, interlace, local colour tables); broken files are
// refused with words that say why. Files PIL and ImageMagick wrote are read in cli's tests,
// against PIL's own reading.
#include "picture/Gif.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "testing/TestSupport.h"

namespace picture {
namespace {

using testing_support::Bytes;

Bytes Write(const std::vector<Bytes>& frames, std::uint32_t w, std::uint32_t h, bool transparentZero,
            std::uint16_t delay = 10) {
    Bytes out;
    CGifWriter writer;
    EXPECT_TRUE(writer.Open([&](std::span<const std::uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); return true; },
                            w, h, GrayscalePalette(), transparentZero, delay));
    for (const auto& f : frames) EXPECT_TRUE(writer.Add(f));
    EXPECT_TRUE(writer.Close());
    return out;
}

// Every frame as the reader composes it; the refusal, if any, in `error`.
std::vector<PngPicture> ReadAll(const Bytes& gif, std::string& error, GifLimits limits = {}) {
    std::vector<PngPicture> frames;
    CGifReader reader;
    if (!reader.Open(gif, limits, error)) return frames;
    for (;;) {
        PngPicture p;
        const auto step = reader.Next(p, error);
        if (step != CGifReader::Step::kFrame) {
            if (step == CGifReader::Step::kEnd) error.clear();
            return frames;
        }
        frames.push_back(std::move(p));
    }
}

// A frame a row at a time (NextFrame, FrameRow) is the frame Next gives: its header and every
// row, on other programs' files of every kind (one table, tables of their own, transparency).
TEST(Gif, FramesRowByRowAreTheFramesWhole) {
    for (const char* name : {"pil-anim", "pil-anim-plain", "pil-local", "im-optimized", "im-interlaced"}) {
        SCOPED_TRACE(name);
        const Bytes gif = testing_support::ReadFile(std::string(ZEL_FOREIGN_DIR "/") + name + ".gif");
        std::string error;
        const std::vector<PngPicture> whole = ReadAll(gif, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_FALSE(whole.empty());
        CGifReader reader;
        ASSERT_TRUE(reader.Open(gif, {}, error)) << error;
        for (const PngPicture& w : whole) {
            PngPicture header;
            ASSERT_EQ(reader.NextFrame(header, error), CGifReader::Step::kFrame) << error;
            EXPECT_EQ(header.colour, w.colour);
            EXPECT_EQ(header.transparency, w.transparency);
            EXPECT_EQ(header.entries, w.entries);
            EXPECT_EQ(header.colours, w.colours);
            EXPECT_EQ(header.alpha, w.alpha);
            EXPECT_TRUE(header.samples.empty());
            const std::size_t rowBytes = std::size_t{header.width} * (header.colour ? 4 : 1);
            Bytes rows(rowBytes * header.height), row(rowBytes);
            for (std::uint32_t y = 0; y < header.height; ++y) {
                reader.FrameRow(y, row);
                std::copy(row.begin(), row.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes));
            }
            EXPECT_EQ(rows, w.samples);
        }
        PngPicture header;
        EXPECT_EQ(reader.NextFrame(header, error), CGifReader::Step::kEnd);
    }
}

// A frame for the hand-built files: its place, pixels, table and control.
struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    Bytes pixels;
    int disposal = DISPOSE_DO_NOT;
    int transparent = NO_TRANSPARENT_COLOR;
    bool interlace = false;
    std::vector<GifColorType> local;  // none: the global table
};

// A GIF written straight through giflib, for what our writer never makes.
Bytes HandBuilt(int w, int h, const std::vector<GifColorType>& global, const std::vector<Frame>& frames) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* b, int n) {
        auto* o = static_cast<Bytes*>(g->UserData);
        o->insert(o->end(), b, b + n);
        return n;
    }, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = global.empty() ? nullptr : GifMakeMapObject(static_cast<int>(global.size()), global.data());
    EXPECT_EQ(EGifPutScreenDesc(gif, w, h, 8, 0, map), GIF_OK);
    if (map) GifFreeMapObject(map);
    for (const Frame& f : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.TransparentColor = f.transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        ColorMapObject* local = f.local.empty() ? nullptr : GifMakeMapObject(static_cast<int>(f.local.size()), f.local.data());
        EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local), GIF_OK);
        if (local) GifFreeMapObject(local);
        Bytes rows = f.pixels;
        for (int y = 0; y < f.height; ++y) EGifPutLine(gif, &rows[static_cast<std::size_t>(y * f.width)], f.width);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    return out;
}

std::vector<GifColorType> Ramp(int n) {
    std::vector<GifColorType> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i * 16), static_cast<GifByteType>(i * 16), static_cast<GifByteType>(i * 16)};
    return c;
}

// The indices a composed indexed frame shows, with its see-through entry as -1.
std::vector<int> Shown(const PngPicture& p) {
    EXPECT_FALSE(p.colour);
    std::vector<int> v;
    for (const auto s : p.samples) v.push_back(p.alpha[s] == 0 ? -1 : s);
    return v;
}

TEST(Gif, OwnFilesGiveBackEveryIndex) {
    std::mt19937 rng(3);
    for (const auto& [w, h] : {std::pair{1u, 1u}, {5u, 3u}, {64u, 64u}, {300u, 9u}}) {
        std::vector<Bytes> frames(3, Bytes(std::size_t{w} * h));
        for (auto& f : frames)
            for (auto& p : f) p = static_cast<std::uint8_t>(rng());
        for (bool transparent : {true, false}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + (transparent ? " transparent" : " opaque"));
            const Bytes gif = Write(frames, w, h, transparent);
            std::string error;
            const auto read = ReadAll(gif, error);
            ASSERT_EQ(error, "");
            ASSERT_EQ(read.size(), frames.size());
            for (std::size_t k = 0; k < frames.size(); ++k) {
                EXPECT_EQ(read[k].width, w);
                EXPECT_EQ(read[k].height, h);
                EXPECT_FALSE(read[k].colour);
                EXPECT_EQ(read[k].entries, 256u);
                EXPECT_EQ(read[k].colours, GrayscalePalette());
                // Index 0 is the see-through entry exactly where the image has 0.
                EXPECT_EQ(read[k].samples, frames[k]);
                const bool zero = std::find(frames[k].begin(), frames[k].end(), 0) != frames[k].end();
                EXPECT_EQ(read[k].alpha[0], transparent && zero ? 0 : 255);
                EXPECT_EQ(read[k].transparency, transparent);
            }
        }
    }
}

TEST(Gif, WritesLoopDelayAndAClearingDisposal) {
    const Bytes gif = Write({Bytes(4, 1), Bytes(4, 0)}, 2, 2, true, GifDelayOf(25));
    // GIF89a, and the loop block before the first frame: NETSCAPE2.0, a count of 0 (for ever).
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    const std::string loop = std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const std::string text(gif.begin(), gif.end());
    EXPECT_EQ(text.find(loop), 6 + 7 + 768u);
    int error = 0;
    struct Source { const Bytes* b; std::size_t at; } src{&gif, 0};
    GifFileType* g = DGifOpen(&src, [](GifFileType* f, GifByteType* out, int n) {
        auto* s = static_cast<Source*>(f->UserData);
        const int k = std::min<int>(n, static_cast<int>(s->b->size() - s->at));
        std::copy_n(s->b->data() + s->at, k, out);
        s->at += static_cast<std::size_t>(k);
        return k;
    }, &error);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(DGifSlurp(g), GIF_OK);
    ASSERT_EQ(g->ImageCount, 2);
    ASSERT_NE(g->SColorMap, nullptr);
    EXPECT_EQ(g->SColorMap->ColorCount, 256);
    for (int k = 0; k < 2; ++k) {
        GraphicsControlBlock gcb;
        ASSERT_EQ(DGifSavedExtensionToGCB(g, k, &gcb), GIF_OK);
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_BACKGROUND);
        EXPECT_EQ(gcb.DelayTime, 4);  // 25 frames a second
        EXPECT_EQ(gcb.TransparentColor, 0);
    }
    DGifCloseFile(g, &error);
    EXPECT_EQ(GifDelayOf(10), 10);
    EXPECT_EQ(GifDelayOf(60), 2);
    EXPECT_EQ(GifDelayOf(1), 100);
}

// Place, transparent index and the three disposals, on a 4 x 2 screen, in one file.
TEST(Gif, FramesAreComposedAsGifSpecifies) {
    const auto global = Ramp(8);
    std::vector<Frame> frames(4);
    frames[0] = {0, 0, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, {}};
    // Index 7 is transparent: the 1s below show through.
    frames[1] = {1, 0, 2, 2, {2, 7, 7, 2}, DISPOSE_BACKGROUND, 7, false, {}};
    // The disposal before cleared (1,0)-(2,1) to see-through.
    frames[2] = {3, 1, 1, 1, {3}, DISPOSE_PREVIOUS, NO_TRANSPARENT_COLOR, false, {}};
    // Restored to the screen before frame 2; a frame past the screen's edge is clipped.
    frames[3] = {2, 1, 4, 2, {4, 4, 4, 4, 4, 4, 4, 4}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, {}};
    std::string error;
    const auto read = ReadAll(HandBuilt(4, 2, global, frames), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(Shown(read[0]), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Shown(read[1]), (std::vector<int>{1, 2, 1, 1, 1, 1, 2, 1}));
    EXPECT_EQ(Shown(read[2]), (std::vector<int>{1, -1, -1, 1, 1, -1, -1, 3}));
    EXPECT_EQ(Shown(read[3]), (std::vector<int>{1, -1, -1, 1, 1, -1, 4, 4}));
    // The see-through pixels take entry 0 where no opaque pixel is 0, and another otherwise.
    EXPECT_EQ(read[2].samples[1], 0);
    EXPECT_TRUE(read[2].transparency);
    EXPECT_FALSE(read[0].transparency);
}

TEST(Gif, InterlacedRowsAndLocalTables) {
    // Ten rows, each row's pixels its row number, stored in the four passes' order.
    Frame interlaced{0, 0, 2, 10, {}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, true, {}};
    for (int y : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) interlaced.pixels.insert(interlaced.pixels.end(), 2, static_cast<std::uint8_t>(y));
    std::string error;
    auto read = ReadAll(HandBuilt(2, 10, Ramp(16), {interlaced}), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(read.size(), 1u) << error;
    for (int y = 0; y < 10; ++y) EXPECT_EQ(read[0].samples[static_cast<std::size_t>(2 * y)], y) << y;

    // A second frame with colours of its own: the screen turns to colours, what the first
    // frame left included.
    const auto global = Ramp(4);
    std::vector<GifColorType> local = {{255, 0, 0}, {0, 255, 0}};
    read = ReadAll(HandBuilt(2, 1, global, {{0, 0, 2, 1, {3, 1}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, {}},
                                             {1, 0, 1, 1, {1}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, local}}),
                   error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_FALSE(read[0].colour);
    EXPECT_TRUE(read[1].colour);
    EXPECT_EQ(read[1].samples, (Bytes{48, 48, 48, 255, 0, 255, 0, 255}));
    // A local table with the global colours keeps the screen indexed.
    read = ReadAll(HandBuilt(2, 1, global, {{0, 0, 2, 1, {1, 0}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, Ramp(2)}}), error);
    ASSERT_EQ(read.size(), 1u) << error;
    EXPECT_FALSE(read[0].colour);
    EXPECT_EQ(read[0].samples, (Bytes{1, 0}));
    // No global table: the first frame's table names the colours.
    CGifReader reader;
    const Bytes noGlobal = HandBuilt(2, 1, {}, {{0, 0, 2, 1, {0, 1}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, local}});
    ASSERT_TRUE(reader.Open(noGlobal, {}, error)) << error;
    PngPicture p;
    ASSERT_EQ(reader.Next(p, error), CGifReader::Step::kFrame) << error;
    EXPECT_EQ(reader.Entries(), 2u);
    EXPECT_EQ(reader.Colours()[0], 255);
    EXPECT_EQ(p.samples, (Bytes{0, 1}));
}

TEST(Gif, BrokenFilesAreRefusedWithAReason) {
    const Bytes good = Write({Bytes(64, 5), Bytes(64, 6)}, 8, 8, true);
    // Cut short anywhere: refused, never read past the end.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::string error;
        ReadAll(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), error);
        EXPECT_NE(error, "") << n;
    }
    std::string error;
    ReadAll(Bytes(good.begin(), good.end() - 1), error);
    EXPECT_EQ(error, "the file is cut short");
    ReadAll(Bytes{'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, error);
    EXPECT_EQ(error, "not a GIF file");
    ReadAll(good, error, {4, 65535, 1 << 20});
    EXPECT_EQ(error, "its logical screen of 8 x 8 is larger than can be read");
    // A frame that claims more pixels than may be decoded.
    ReadAll(HandBuilt(2, 2, Ramp(4), {{0, 0, 300, 300, Bytes(90000, 1), DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, {}}}), error,
            {65535, 65535, 4096});
    EXPECT_EQ(error, "frame 0 of 300 x 300 is larger than can be read");
    // An index past the frame's colour table.
    ReadAll(HandBuilt(2, 1, Ramp(2), {{0, 0, 2, 1, {1, 1}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, {}}}), error);
    EXPECT_EQ(error, "");
    Bytes past = HandBuilt(2, 1, {}, {{0, 0, 2, 1, {0, 3}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, false, Ramp(4)}});
    // The local table of 4 is cut to 2 entries by its size field (bits 0-2 of the frame's
    // flags, just before its LZW code size): index 3 is then past it.
    for (std::size_t at = 0; at + 10 < past.size(); ++at)
        if (past[at] == 0x2C) {
            past[at + 9] = static_cast<std::uint8_t>((past[at + 9] & ~7) | 0);
            past.erase(past.begin() + static_cast<std::ptrdiff_t>(at + 10 + 6), past.begin() + static_cast<std::ptrdiff_t>(at + 10 + 12));
            break;
        }
    ReadAll(past, error);
    EXPECT_EQ(error, "frame 0: pixel (1, 0) is index 3, past its colour table of 2");
    // No frame at all.
    ReadAll(HandBuilt(2, 2, Ramp(4), {}), error);
    EXPECT_EQ(error, "it holds no frame");
}

}  // namespace
}  // namespace picture
