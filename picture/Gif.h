#pragma once
// Animated GIF files, the one common animated format that is indexed: each frame stores
// palette indices and at most one transparent index, so a bank's frames go out and come
// back with every index exact. giflib does the LZW coding; the frames' composition on the
// logical screen is ours.
//
// Writing gives GIF89a with a global colour table of all 256 entries, a loop for ever
// (NETSCAPE2.0), and every frame full-size with the same delay, index 0 transparent if
// asked, and a disposal that clears the frame, so that its transparent pixels never show
// the frame before.
//
// Reading composes the frames as a viewer shows them: each frame drawn at its place on the
// logical screen (clipped to it), its transparent index leaving what lies below, then its
// disposal (none, clear to see-through, restore the screen as it was before the frame).
// The screen starts see-through. Each composed screen is handed on as a PngPicture, for the
// colour rules to give indices, with transparency when the file can show any (a frame with a
// transparent index, or pixels no frame covers):
//   - while every frame so far used the global colour table (or a local one with the same
//     colours), an indexed picture in that table, with one entry made see-through for the
//     pixels no frame covers: entry 0 where no opaque pixel is index 0;
//   - otherwise (frames with colour tables of their own), the colours as RGBA.
// Interlaced frames are read in their pass order. A file cut short, an LZW stream that
// breaks, or a screen or frame past the limits is refused with words that say so.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/Palette.h"
#include "picture/Png.h"

struct GifFileType;

namespace picture {

// Where written bytes go; false when they could not be taken.

// The delay between frames, in the hundredths of a second GIF counts, for `fps` frames per
// second (at least 1 hundredth).
std::uint16_t GifDelayOf(std::uint32_t fps);

// The LZW coding of frames, apart from the file they go into, so that two threads can each
// code frames of one animation: each thread keeps one encoder for frames of one size.
class CGifFrameEncoder {
public:
    CGifFrameEncoder() = default;
    CGifFrameEncoder(const CGifFrameEncoder&) = delete;
    CGifFrameEncoder& operator=(const CGifFrameEncoder&) = delete;
    ~CGifFrameEncoder();

    // Codes width * height indices (of 8 bits) into `coded`: the frame's data sub-blocks, each
    // its length byte and its bytes, without the code size before them or the terminator
    // after. False when memory is short or the sides do not fit.
    bool Encode(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                std::vector<std::uint8_t>& coded);

private:
    GifFileType* m_gif = nullptr;
    std::uint32_t m_width = 0, m_height = 0;
    std::vector<std::uint8_t> m_out;
    std::vector<std::uint8_t> m_row;
    friend int GifFrameWrite(GifFileType*, const std::uint8_t*, int);
};

class CGifWriter {
public:
    CGifWriter() = default;
    CGifWriter(const CGifWriter&) = delete;
    CGifWriter& operator=(const CGifWriter&) = delete;
    ~CGifWriter();

    // Starts the GIF of frames of width x height (each 1 ... 65535) into `sink`. False when
    // the sides do not fit, memory is short or the sink refused the first bytes.
    bool Open(ByteSink sink, std::uint32_t width, std::uint32_t height, const Palette& palette, bool transparentZero,
              std::uint16_t delay);
    // The frames from now on: shown `delay` hundredths of a second each, and with `local` (when
    // given) as a colour table of their own instead of the global one.
    void SetFrames(const Palette* local, std::uint16_t delay);
    // The next frame: width * height indices. False once anything failed.
    bool Add(std::span<const std::uint8_t> pixels);
    // The next frame, as CGifFrameEncoder coded it for this writer's size.
    bool AddCoded(std::span<const std::uint8_t> coded);
    // The next frame row by row, for a frame too large to hold: `next` fills each row in
    // turn (width indices). The same bytes as Add of the same pixels.
    bool AddRows(const std::function<bool(std::span<std::uint8_t> row)>& next);
    // Ends the file. False, when anything failed since Open.
    bool Close();

private:
    // A frame's graphic control block (its delay, its transparent index) and descriptor.
    bool PutFrameHeader();

    GifFileType* m_gif = nullptr;
    ByteSink m_sink;
    std::uint32_t m_width = 0, m_height = 0;
    bool m_transparentZero = true;
    std::uint16_t m_delay = 10;
    std::optional<Palette> m_local;
    bool m_ok = false;
    CGifFrameEncoder m_encoder;
    std::vector<std::uint8_t> m_coded;
    friend int GifSinkWrite(GifFileType*, const std::uint8_t*, int);
};

struct GifLimits {
    std::uint32_t maxWidth = 65535;
    std::uint32_t maxHeight = 65535;
    // Of the screen, and of any one frame: pixels. The screen is composed in memory (a few
    // bytes a pixel), so a small file cannot claim gigabytes of it.
    std::uint64_t maxBytes = std::uint64_t{64} << 20;
};

class CGifReader {
public:
    CGifReader();
    CGifReader(const CGifReader&) = delete;
    CGifReader& operator=(const CGifReader&) = delete;
    ~CGifReader();

    // Reads the file's header and logical screen. False, with `error`, for a file that is
    // not a GIF, whose screen is past the limits or has no pixels. The screen itself is
    // made at the first frame Next reads.
    bool Open(std::span<const std::uint8_t> file, const GifLimits& limits, std::string& error);

    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }

    enum class Step { kFrame, kEnd, kRefused };
    // The next frame composed on the screen, into `picture` (whose buffers are reused).
    // kEnd after the file's last frame; kRefused, with `error`, when the file breaks.
    Step Next(PngPicture& picture, std::string& error);
    // Past the next frame without decoding it (to count the frames): kFrame, kEnd or
    // kRefused as Next. The screen is then not composed: a reader either skips or reads.
    Step Skip(std::string& error);
    // The next frame composed as Next composes it, `header` as Next fills `picture` but for
    // its samples, which FrameRow then gives a row at a time (the row's samples as Next lays
    // them out: an index a pixel, or R, G, B, A), until the next frame: no copy of the screen.
    Step NextFrame(PngPicture& header, std::string& error);
    void FrameRow(std::uint32_t y, std::span<std::uint8_t> out) const;

    // The colours the file's indices mean: its global colour table, or where it has none the
    // first frame's own (known once Next gave the first frame). `entries` of them.
    const Palette& Colours() const { return m_colours; }
    std::size_t Entries() const { return m_entries; }
    // Whether a frame so far had a transparent index. A file that has one anywhere can show
    // see-through pixels, and each of its frames is handed on as such (so that an opaque
    // pixel never becomes the background): a reader that counted the frames first tells
    // the one that reads them with HasTransparency.
    bool TransparentIndex() const { return m_transparentIndex; }
    void HasTransparency(bool transparent) { m_transparentIndex = m_transparentIndex || transparent; }

private:
    struct Frame;
    Step Advance(std::string& error);
    bool SkipCodes(std::string& error);
    bool ReadFrame(std::string& error);
    void Compose(const Frame& frame);
    void HandHeader(PngPicture& picture);  // all but the samples, and how FrameRow gives them
    enum class HandAs { kIndices, kScreenColours, kRgba };
    HandAs m_handAs = HandAs::kIndices;
    std::uint8_t m_see = 0;  // the entry see-through pixels take, as indices
    // An indexed screen: an entry of m_colours a pixel, one byte each, and a bit a pixel for
    // the see-through ones (which have no entry), so that a screen costs a byte a pixel and
    // an eighth.
    struct IndexedScreen {
        std::vector<std::uint8_t> index;
        std::vector<std::uint8_t> clear;  // bit p % 8 of byte p / 8: pixel p is see-through
        void Assign(std::size_t pixels) {
            index.assign(pixels, 0);
            clear.assign((pixels + 7) / 8, 0xFF);
        }
        void Release() {
            index = {};
            clear = {};
        }
        bool Empty() const { return index.empty(); }
        std::size_t Size() const { return index.size(); }
        bool IsClear(std::size_t p) const { return (clear[p / 8] >> (p % 8)) & 1; }
        void Set(std::size_t p, std::uint8_t v) {
            index[p] = v;
            clear[p / 8] = static_cast<std::uint8_t>(clear[p / 8] & ~(1u << (p % 8)));
        }
        void SetClear(std::size_t from, std::size_t n) {
            for (std::size_t p = from; p < from + n; ++p) clear[p / 8] = static_cast<std::uint8_t>(clear[p / 8] | (1u << (p % 8)));
        }
    };
    // Pixels from ... from + n - 1 of an indexed screen as R, G, B, A a pixel into `rgba`.
    void ColoursOf(const IndexedScreen& screen, std::size_t from, std::size_t n, std::uint8_t* rgba) const;
    std::string Why(int code) const;

    std::span<const std::uint8_t> m_file;
    std::size_t m_at = 0;
    GifFileType* m_gif = nullptr;
    GifLimits m_limits;
    std::uint32_t m_width = 0, m_height = 0;
    Palette m_colours{};
    std::size_t m_entries = 0;
    bool m_haveColours = false;
    std::uint64_t m_frames = 0;
    bool m_ended = false;
    bool m_transparentIndex = false;
    // The screen: while indexed, an entry of m_colours a pixel; otherwise R, G, B, A a pixel.
    bool m_indexed = true;
    IndexedScreen m_screen;
    std::vector<std::uint8_t> m_rgba;
    // The frame being read, its pixels and, for a frame that restores, the screen before it.
    std::unique_ptr<Frame> m_frame;
    IndexedScreen m_savedScreen;
    std::vector<std::uint8_t> m_savedRgba;
    // The disposal of the frame last handed on, applied before the next is drawn.
    int m_pendingDisposal = 0;
    std::uint32_t m_pendingRect[4] = {0, 0, 0, 0};
    friend int GifSourceRead(GifFileType*, std::uint8_t*, int);
};

}  // namespace picture
