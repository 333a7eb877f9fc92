/*
 * Moves GIF bytes between giflib and the three classes, whose callbacks find their object through
 * giflib's UserData pointer. On the way out, Open puts the header and loop, and then each frame
 * goes either through the encoder and AddCoded or straight from rows in AddRows; m_ok remembers a
 * failure until Close. On the way in, Advance walks the file's records to the next image,
 * ReadFrame draws it on a screen kept from frame to frame, HandHeader chooses how that screen is
 * handed on, and FrameRow gives its rows. The screen starts indexed and turns to RGBA for good
 * once a frame's colours do not match.
 */
#include "picture/Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <bitset>
#include <cstring>

namespace picture {

// The LZW stream's ends: bytes to and from giflib through the writer's sink and over the
// reader's span, each read bounded by the bytes that are left.
int GifSinkWrite(GifFileType* gif, const std::uint8_t* bytes, int length) {
    // UserData is the `this` given to EGifOpen, so the writer must stay at one address while the
    // GIF is open.
    auto* writer = static_cast<CGifWriter*>(gif->UserData);
    if (length <= 0) return 0;
    if (!writer->m_sink(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(length)))) {
        // The refusal is kept here as well as returned, so Close answers false even if the giflib
        // call that caused the write reports success.
        writer->m_ok = false;
        return 0;
    }
    return length;
}

// Collects an encoder's output in m_out instead of a file; Encode empties m_out before each frame
// and cuts the coded part out afterwards.
int GifFrameWrite(GifFileType* gif, const std::uint8_t* bytes, int length) {
    auto* encoder = static_cast<CGifFrameEncoder*>(gif->UserData);
    if (length <= 0) return 0;
    encoder->m_out.insert(encoder->m_out.end(), bytes, bytes + length);
    return length;
}

// Gives giflib the next bytes of m_file, fewer than asked near the end and 0 at the end, which
// giflib reports as a failed read. m_at never passes the file's size, so the subtraction cannot
// wrap. The span is not a copy: the file's bytes must outlive the reading.
int GifSourceRead(GifFileType* gif, std::uint8_t* bytes, int length) {
    auto* reader = static_cast<CGifReader*>(gif->UserData);
    if (length <= 0) return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(length), reader->m_file.size() - reader->m_at);
    if (n == 0) return 0;
    std::memcpy(bytes, reader->m_file.data() + reader->m_at, n);
    reader->m_at += n;
    return static_cast<int>(n);
}

namespace {

// GIF stores its sides in 16 bits.
constexpr std::uint32_t kMaxSide = 65535;
constexpr char kLoopApplication[] = "NETSCAPE2.0";
constexpr std::uint8_t kLoopForEver[3] = {1, 0, 0};  // sub-block 1: loop count 0, for ever

std::uint32_t Rgb(const GifColorType& c) {
    return (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
}

// The rows of an interlaced frame come in four passes: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1. Gives the frame row of the n-th row read.
std::uint32_t InterlacedRow(std::uint32_t n, std::uint32_t height) {
    constexpr std::uint32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // Rows in this pass, rounded up; the test on height keeps the unsigned subtraction from
        // wrapping in frames too low to reach the pass. For a height of 10 the passes hold 2, 1, 2
        // and 5 rows, so n = 3 skips the first two passes and gives row 2.
        const std::uint32_t rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (n < rows) return kStart[pass] + n * kStep[pass];
        n -= rows;
    }
    return height;  // not reached for n < height
}

}  // namespace

// Rounds 100 / fps to the nearest hundredth: 30 fps gives 115 / 30 = 3, and 60 fps gives 130 / 60
// = 2. At 250 fps the quotient is 0 and the floor of 1 takes over. An fps of 0 counts as 1 and
// gives 100.
std::uint16_t GifDelayOf(std::uint32_t fps) {
    if (fps == 0) fps = 1;
    return static_cast<std::uint16_t>(std::max<std::uint32_t>(1, (100 + fps / 2) / fps));
}

// ---- Writing --------------------------------------------------------------------------

namespace {

// The bytes giflib writes for a frame with no colour table of its own: the image separator
// and the descriptor, then the LZW code size.
constexpr std::size_t kImageDescriptor = 10;
constexpr std::size_t kCodeSize = 1;

GifColorType* Colours(const Palette& palette, GifColorType (&colours)[kPaletteEntries]) {
    for (std::size_t i = 0; i < kPaletteEntries; ++i) colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    return colours;
}

}  // namespace

// Closing still writes the GIF's trailer through GifFrameWrite into m_out, which is alive because
// members are destroyed only after this body.
CGifFrameEncoder::~CGifFrameEncoder() {
    if (m_gif) EGifCloseFile(m_gif, nullptr);
}

// Runs the frame through giflib as one more image of a private GIF, then strips what surrounds the
// sub-blocks. Calls with the same size reuse that GIF; a new size closes it and starts another. On
// false, `coded` is not to be used.
bool CGifFrameEncoder::Encode(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                              std::vector<std::uint8_t>& coded) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || pixels.size() != std::size_t{width} * height)
        return false;
    try {
        if (!m_gif || width != m_width || height != m_height) {
            // A file of its own that only this encoder sees: its screen and colour table say
            // that indices have 8 bits, which is all the coding needs of them.
            if (m_gif) EGifCloseFile(m_gif, nullptr);
            int error = 0;
            m_gif = EGifOpen(this, GifFrameWrite, &error);
            if (!m_gif) return false;
            GifColorType colours[kPaletteEntries];
            ColorMapObject* map = GifMakeMapObject(kPaletteEntries, Colours(GrayscalePalette(), colours));
            if (!map) return false;
            const bool screen = EGifPutScreenDesc(m_gif, static_cast<int>(width), static_cast<int>(height), 8, 0, map) == GIF_OK;
            GifFreeMapObject(map);
            if (!screen) return false;
            m_width = width;
            m_height = height;
            m_row.resize(width);
        }
        // Drops the previous frame's bytes, and for a new GIF the signature, screen and colour
        // table too, so m_out holds just this image and the fixed offsets below are right.
        m_out.clear();
        if (EGifPutImageDesc(m_gif, 0, 0, static_cast<int>(width), static_cast<int>(height), false, nullptr) != GIF_OK)
            return false;
        // giflib masks the row it is given in place: it gets a copy.
        for (std::uint32_t y = 0; y < height; ++y) {
            std::memcpy(m_row.data(), pixels.data() + std::size_t{y} * width, width);
            if (EGifPutLine(m_gif, m_row.data(), static_cast<int>(width)) != GIF_OK) return false;
        }
        // What came out: the descriptor, the code size, the sub-blocks, the terminator.
        if (m_out.size() < kImageDescriptor + kCodeSize + 1 || m_out.back() != 0) return false;
        // Leaves out the first 11 bytes (10 of descriptor, 1 of code size) and the last one, the
        // terminator. AddCoded has giflib write these again in the real file.
        coded.assign(m_out.begin() + static_cast<std::ptrdiff_t>(kImageDescriptor + kCodeSize), m_out.end() - 1);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A writer dropped without Close still ends its file here, so the sink may be called once more and
// whatever it refers to must still exist.
CGifWriter::~CGifWriter() {
    if (m_gif) EGifCloseFile(m_gif, nullptr);
}

bool CGifWriter::Open(ByteSink sink, std::uint32_t width, std::uint32_t height, const Palette& palette,
                      bool transparentZero, std::uint16_t delay) {
    if (m_gif || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    m_sink = std::move(sink);
    m_width = width;
    m_height = height;
    m_transparentZero = transparentZero;
    m_delay = delay;
    m_ok = true;
    int error = 0;
    m_gif = EGifOpen(this, GifSinkWrite, &error);
    if (!m_gif) return false;
    // Must come before the screen descriptor, since giflib writes the signature with it.
    EGifSetGifVersion(m_gif, true);
    GifColorType colours[kPaletteEntries];
    ColorMapObject* map = GifMakeMapObject(kPaletteEntries, Colours(palette, colours));
    if (!map) return m_ok = false;
    const bool screen = EGifPutScreenDesc(m_gif, static_cast<int>(width), static_cast<int>(height), 8, 0, map) == GIF_OK;
    // giflib keeps its own copy of the colour table, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    const bool loop = screen && EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                      EGifPutExtensionBlock(m_gif, sizeof kLoopApplication - 1, kLoopApplication) == GIF_OK &&
                      EGifPutExtensionBlock(m_gif, sizeof kLoopForEver, kLoopForEver) == GIF_OK &&
                      EGifPutExtensionTrailer(m_gif) == GIF_OK;
    // GifSinkWrite may already have set m_ok to false during these calls; the `&&` keeps that
    // refusal.
    m_ok = m_ok && loop;
    return m_ok;
}

// Takes the same path as frames coded on other threads: code into m_coded, then AddCoded. A wrong
// pixel count fails in Encode before anything of the frame reaches the sink, yet still ends the
// writer's usefulness, as any failure does.
bool CGifWriter::Add(std::span<const std::uint8_t> pixels) {
    if (!m_gif || !m_ok || !m_encoder.Encode(pixels, m_width, m_height, m_coded)) return m_ok = false;
    return AddCoded(m_coded);
}

// Lets giflib code straight into the file, holding one row at a time. If `next` gives up midway,
// part of the frame is already written, so m_ok goes false and no further frame is taken. The row
// is reused, and giflib may change it, so `next` must fill the whole of it each time.
bool CGifWriter::AddRows(const std::function<bool(std::span<std::uint8_t> row)>& next) {
    if (!m_gif || !m_ok || !PutFrameHeader()) return m_ok = false;
    try {
        std::vector<std::uint8_t> row(m_width);
        for (std::uint32_t y = 0; y < m_height; ++y)
            if (!next(row) || EGifPutLine(m_gif, row.data(), static_cast<int>(m_width)) != GIF_OK) return m_ok = false;
    } catch (const std::bad_alloc&) {
        return m_ok = false;
    }
    return m_ok;
}

// The palette is copied, so the caller's may go away afterwards. A null `local` returns the
// following frames to the global table.
void CGifWriter::SetFrames(const Palette* local, std::uint16_t delay) {
    m_delay = delay;
    if (local) m_local = *local;
    else m_local.reset();
}

// The control block applies to the image after it, so it is written before the descriptor. With a
// local palette the descriptor carries all 256 of its colours. Its callers must follow it with the
// image data.
bool CGifWriter::PutFrameHeader() {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    control.DelayTime = m_delay;
    // Without transparency the value is giflib's "none" (-1), and EGifGCBToExtension then leaves
    // the transparent flag unset.
    control.TransparentColor = m_transparentZero ? 0 : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) return false;
    ColorMapObject* local = nullptr;
    if (m_local) {
        GifColorType colours[kPaletteEntries];
        for (std::size_t i = 0; i < kPaletteEntries; ++i) colours[i] = {(*m_local)[3 * i], (*m_local)[3 * i + 1], (*m_local)[3 * i + 2]};
        local = GifMakeMapObject(static_cast<int>(kPaletteEntries), colours);
        if (!local) return false;
    }
    const bool put = EGifPutImageDesc(m_gif, 0, 0, static_cast<int>(m_width), static_cast<int>(m_height), false, local) == GIF_OK;
    // GifFreeMapObject accepts null, the case of a frame without a local table.
    GifFreeMapObject(local);
    return put;
}

bool CGifWriter::AddCoded(std::span<const std::uint8_t> coded) {
    if (!m_gif || !m_ok) return false;
    // The descriptor (and with it the code size, which giflib writes), then the coded
    // sub-blocks as they are, then the terminator.
    if (!PutFrameHeader()) return m_ok = false;
    // Steps from length byte to length byte. A block of length 255 takes 256 bytes, so with 200
    // left the data is refused before giflib reads past the span. A length of 0 is refused too: it
    // would end the image early. Empty `coded` passes the loop and writes the terminator alone.
    for (std::size_t at = 0; at < coded.size(); at += 1 + std::size_t{coded[at]}) {
        if (coded[at] == 0 || coded.size() - at < 1 + std::size_t{coded[at]} ||
            EGifPutCodeNext(m_gif, coded.data() + at) != GIF_OK)
            return m_ok = false;
    }
    if (EGifPutCodeNext(m_gif, nullptr) != GIF_OK) return m_ok = false;
    return m_ok;
}

bool CGifWriter::Close() {
    if (!m_gif) return false;
    int error = 0;
    const bool closed = EGifCloseFile(m_gif, &error) == GIF_OK;
    // Cleared whatever the result, so the destructor does not close again and later Adds are
    // refused.
    m_gif = nullptr;
    return closed && m_ok;
}

// ---- Reading --------------------------------------------------------------------------

struct CGifReader::Frame {
    GraphicsControlBlock control{};
    bool hasControl = false;
    std::vector<std::uint8_t> row;
};

CGifReader::CGifReader() : m_frame(std::make_unique<Frame>()) {}

// Defined here, where Frame is complete, because the unique_ptr has to delete one.
CGifReader::~CGifReader() {
    if (m_gif) DGifCloseFile(m_gif, nullptr);
}

// Turns giflib's code into words for the caller. Frame numbers count from 0, as m_frames rises
// only after a frame is done, and the byte given is how far giflib has read.
std::string CGifReader::Why(int code) const {
    switch (code) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
        return "the file is cut short";
    case D_GIF_ERR_NOT_GIF_FILE:
        return "not a GIF file";
    case D_GIF_ERR_NO_SCRN_DSCR:
        return "it has no logical screen";
    case D_GIF_ERR_WRONG_RECORD:
        return "a block of an unknown kind at byte " + std::to_string(m_at);
    case D_GIF_ERR_IMAGE_DEFECT:
    case D_GIF_ERR_DATA_TOO_BIG:
        return "the image data of frame " + std::to_string(m_frames) + " is broken";
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return "memory is short";
    default: {
        const char* text = GifErrorString(code);
        return text ? std::string("giflib: ") + text : "giflib error " + std::to_string(code);
    }
    }
}

bool CGifReader::Open(std::span<const std::uint8_t> file, const GifLimits& limits, std::string& error) {
    if (m_gif) return false;
    m_file = file;
    m_at = 0;
    m_limits = limits;
    int code = 0;
    // giflib reads the signature, the logical screen and the global colour table here.
    m_gif = DGifOpen(this, GifSourceRead, &code);
    if (!m_gif) {
        error = Why(code);
        return false;
    }
    m_width = static_cast<std::uint32_t>(std::max(m_gif->SWidth, 0));
    m_height = static_cast<std::uint32_t>(std::max(m_gif->SHeight, 0));
    if (m_width == 0 || m_height == 0) {
        error = "its logical screen is " + std::to_string(m_width) + " x " + std::to_string(m_height) + ": no pixels";
        return false;
    }
    // The product is taken in 64 bits, where two 32-bit sides cannot overflow it. The test
    // precedes any allocation of the screen, so a header's claim costs no memory.
    if (m_width > limits.maxWidth || m_height > limits.maxHeight ||
        std::uint64_t{m_width} * m_height > limits.maxBytes) {
        error = "its logical screen of " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                " is larger than can be read";
        return false;
    }
    if (const ColorMapObject* global = m_gif->SColorMap) {
        m_entries = static_cast<std::size_t>(std::clamp(global->ColorCount, 0, 256));
        for (std::size_t i = 0; i < m_entries; ++i) {
            m_colours[3 * i] = global->Colors[i].Red;
            m_colours[3 * i + 1] = global->Colors[i].Green;
            m_colours[3 * i + 2] = global->Colors[i].Blue;
        }
        m_haveColours = m_entries > 0;
    }
    // The screen is made at the first frame read: a reader that only counts the frames
    // (Skip) holds none.
    return true;
}

// Reads records up to and including the next image descriptor, and leaves giflib at that image's
// data. The caller must consume that data, through SkipCodes or DGifGetLine, before the next call.
// Extensions on the way are read to their end; just the graphic control block is kept, and a later
// one replaces an earlier.
CGifReader::Step CGifReader::Advance(std::string& error) {
    if (!m_gif || m_ended) return m_gif ? Step::kEnd : Step::kRefused;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(m_gif, &type) != GIF_OK) {
            error = Why(m_gif->Error);
            return Step::kRefused;
        }
        if (type == TERMINATE_RECORD_TYPE) {
            m_ended = true;
            if (m_frames == 0) {
                error = "it holds no frame";
                return Step::kRefused;
            }
            return Step::kEnd;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(m_gif, &code, &block) != GIF_OK) {
                error = Why(m_gif->Error);
                return Step::kRefused;
            }
            // A graphic control block holds the next frame's delay, disposal and
            // transparent index; block[0] is its length.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
                m_frame->hasControl = DGifExtensionToGCB(4, block + 1, &m_frame->control) == GIF_OK;
                // Noted even when the frame is then skipped, which is how a counting pass learns
                // of transparency for HasTransparency.
                if (m_frame->hasControl && m_frame->control.TransparentColor != NO_TRANSPARENT_COLOR)
                    m_transparentIndex = true;
            }
            while (block) {
                if (DGifGetExtensionNext(m_gif, &block) != GIF_OK) {
                    error = Why(m_gif->Error);
                    return Step::kRefused;
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) {
            error = "a block of an unknown kind at byte " + std::to_string(m_at);
            return Step::kRefused;
        }
        if (DGifGetImageDesc(m_gif) != GIF_OK) {
            error = Why(m_gif->Error);
            return Step::kRefused;
        }
        // giflib keeps a copy of every frame's description; the frames here are composed as
        // they come, so the copies are let go at once and memory does not grow with the frames.
        GifFreeSavedImages(m_gif);
        // giflib uses this count as the place of the next saved image, so it has to return to 0
        // together with the freed array. The current descriptor and its colour table live apart in
        // m_gif->Image, and ReadFrame can still use them.
        m_gif->ImageCount = 0;
        return Step::kFrame;
    }
}

// Walks the image's sub-blocks without LZW decoding; giflib gives a null block at the terminator.
// Damage inside the codes therefore goes unnoticed here.
bool CGifReader::SkipCodes(std::string& error) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(m_gif, &codeSize, &block) != GIF_OK) {
        error = Why(m_gif->Error);
        return false;
    }
    while (block) {
        if (DGifGetCodeNext(m_gif, &block) != GIF_OK) {
            error = Why(m_gif->Error);
            return false;
        }
    }
    return true;
}

// NextFrame plus a copy of the whole screen, at 1 byte a pixel for indices or 4 for RGBA.
CGifReader::Step CGifReader::Next(PngPicture& picture, std::string& error) {
    const Step step = NextFrame(picture, error);
    if (step != Step::kFrame) return step;
    // Every row of the screen at once.
    const std::size_t rowBytes = std::size_t{m_width} * (picture.colour ? 4 : 1);
    picture.samples.resize(rowBytes * m_height);
    for (std::uint32_t y = 0; y < m_height; ++y) FrameRow(y, std::span(picture.samples).subspan(y * rowBytes, rowBytes));
    return Step::kFrame;
}

CGifReader::Step CGifReader::Skip(std::string& error) {
    const Step step = Advance(error);
    if (step != Step::kFrame) return step;
    if (!SkipCodes(error)) return Step::kRefused;
    ++m_frames;
    // The control block belonged to the skipped frame and must not pass to the next one.
    m_frame->hasControl = false;
    m_frame->control = {};
    return Step::kFrame;
}

// Works in a fixed order: check the frame, turn the screen to RGBA if its colours demand it, undo
// the last frame by its disposal, save the screen if this frame asks for that, then draw. On false
// the screen may be partly drawn.
bool CGifReader::ReadFrame(std::string& error) {
    const std::string which = "frame " + std::to_string(m_frames);
    const GifImageDesc& desc = m_gif->Image;
    const auto left = static_cast<std::uint32_t>(std::max(desc.Left, 0));
    const auto top = static_cast<std::uint32_t>(std::max(desc.Top, 0));
    const auto width = static_cast<std::uint32_t>(std::max(desc.Width, 0));
    const auto height = static_cast<std::uint32_t>(std::max(desc.Height, 0));
    if (std::uint64_t{width} * height > m_limits.maxBytes) {
        error = which + " of " + std::to_string(width) + " x " + std::to_string(height) + " is larger than can be read";
        return false;
    }
    // A local table takes the place of the global one for this frame.
    const ColorMapObject* table = desc.ColorMap ? desc.ColorMap : m_gif->SColorMap;
    if (!table || table->ColorCount <= 0) {
        error = which + " has no colour table";
        return false;
    }
    const auto tableEntries = static_cast<std::size_t>(std::min(table->ColorCount, 256));
    if (!m_haveColours) {
        // No global table: the first frame's own colours are what its indices mean.
        m_entries = tableEntries;
        for (std::size_t i = 0; i < m_entries; ++i) {
            m_colours[3 * i] = table->Colors[i].Red;
            m_colours[3 * i + 1] = table->Colors[i].Green;
            m_colours[3 * i + 2] = table->Colors[i].Blue;
        }
        m_haveColours = true;
    }
    // A frame whose table has the screen's colours at its indices keeps the screen indexed.
    bool sameColours = tableEntries <= m_entries;
    for (std::size_t i = 0; i < tableEntries && sameColours; ++i)
        sameColours = Rgb(table->Colors[i]) ==
                      ((std::uint32_t{m_colours[3 * i]} << 16) | (std::uint32_t{m_colours[3 * i + 1]} << 8) | m_colours[3 * i + 2]);
    try {
        // Made at the first frame, with every pixel see-through.
        if (m_indexed && m_screen.Empty()) m_screen.Assign(std::size_t{m_width} * m_height);
        if (m_indexed && !sameColours) {
            m_rgba.resize(m_screen.Size() * 4);
            // Uses m_colours, the table the old indices refer to, and not this frame's. It must
            // run before the index screen is released.
            ColoursOf(m_screen, 0, m_screen.Size(), m_rgba.data());
            m_indexed = false;
            m_screen.Release();
        }
        // Apply the disposal of the frame before: its area cleared, or the screen before it back.
        const std::uint32_t* r = m_pendingRect;
        if (m_pendingDisposal == DISPOSE_BACKGROUND) {
            for (std::uint32_t y = r[1]; y < r[1] + r[3]; ++y) {
                const std::size_t at = std::size_t{y} * m_width + r[0];
                if (m_indexed) m_screen.SetClear(at, r[2]);
                else std::memset(&m_rgba[4 * at], 0, 4 * std::size_t{r[2]});
            }
        } else if (m_pendingDisposal == DISPOSE_PREVIOUS) {
            if (m_indexed) m_screen = m_savedScreen;
            else if (!m_savedScreen.Empty()) {
                // Saved while the screen was indexed; it now holds colours.
                ColoursOf(m_savedScreen, 0, m_savedScreen.Size(), m_rgba.data());
            } else {
                m_rgba = m_savedRgba;
            }
        }
        m_pendingDisposal = m_frame->hasControl ? m_frame->control.DisposalMode : 0;
        if (m_pendingDisposal == DISPOSE_PREVIOUS) {
            // Saved after the last disposal and before drawing, so it is the screen this frame has
            // to give back. One of the two copies is empty, which is how the restoring step above
            // tells which form was saved.
            m_savedScreen = m_screen;
            m_savedRgba = m_indexed ? std::vector<std::uint8_t>() : m_rgba;
        } else {
            m_savedScreen.Release();
            m_savedRgba.clear();
        }
        m_frame->row.resize(std::max<std::uint32_t>(width, 1));
    } catch (const std::bad_alloc&) {
        error = "memory is short";
        return false;
    }
    // The frame's place, clipped to the screen.
    const std::uint32_t x0 = std::min(left, m_width), y0 = std::min(top, m_height);
    const std::uint32_t x1 = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{left} + width, m_width));
    const std::uint32_t y1 = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{top} + height, m_height));
    m_pendingRect[0] = x0;
    m_pendingRect[1] = y0;
    m_pendingRect[2] = x1 - x0;
    m_pendingRect[3] = y1 - y0;

    const int transparent = m_frame->hasControl ? m_frame->control.TransparentColor : NO_TRANSPARENT_COLOR;
    // Even an empty frame has data sub-blocks, which must be passed for the next record to be
    // found.
    if (std::uint64_t{width} * height == 0) return SkipCodes(error);  // nothing to draw
    std::uint8_t* row = m_frame->row.data();
    for (std::uint32_t n = 0; n < height; ++n) {
        if (DGifGetLine(m_gif, row, static_cast<int>(width)) != GIF_OK) {
            error = Why(m_gif->Error);
            return false;
        }
        const std::uint32_t y = top + (desc.Interlace ? InterlacedRow(n, height) : n);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t v = row[x];
            // Tested before the range check, so a transparent index may lie past the table: 255 is
            // fine with 4 colours. With no transparent index the value is -1, which no byte
            // equals.
            if (v == transparent) continue;
            if (v >= tableEntries) {
                error = which + ": pixel (" + std::to_string(x) + ", " + std::to_string(desc.Interlace ? InterlacedRow(n, height) : n) +
                        ") is index " + std::to_string(v) + ", past its colour table of " + std::to_string(tableEntries);
                return false;
            }
            // Clips only after the index check, so a bad index is refused off the screen too. The
            // rows off the screen are still decoded, as the stream has no way round them.
            if (y >= m_height || std::uint64_t{left} + x >= m_width) continue;
            const std::size_t at = std::size_t{y} * m_width + left + x;
            if (m_indexed) {
                m_screen.Set(at, static_cast<std::uint8_t>(v));
            } else {
                const GifColorType& c = table->Colors[v];
                std::uint8_t* out = &m_rgba[4 * at];
                out[0] = c.Red;
                out[1] = c.Green;
                out[2] = c.Blue;
                out[3] = 255;
            }
        }
    }
    return true;
}

void CGifReader::ColoursOf(const IndexedScreen& screen, std::size_t from, std::size_t n, std::uint8_t* rgba) const {
    for (std::size_t p = from; p < from + n; ++p) {
        std::uint8_t* out = rgba + 4 * (p - from);
        // See-through pixels come out as four zeros, so their colour does not depend on an index
        // left below.
        if (screen.IsClear(p)) {
            std::memset(out, 0, 4);
        } else {
            std::memcpy(out, &m_colours[3 * std::size_t{screen.index[p]}], 3);
            out[3] = 255;
        }
    }
}

// Chooses the form of the picture and records it in m_handAs and m_see for FrameRow. It scans the
// composed screen for each frame, because the entry free for see-through pixels can differ from
// one frame to the next.
void CGifReader::HandHeader(PngPicture& picture) {
    picture.width = m_width;
    picture.height = m_height;
    picture.gray = false;
    picture.samples.clear();
    const std::size_t pixels = std::size_t{m_width} * m_height;
    m_handAs = HandAs::kRgba;
    if (m_indexed) {
        std::bitset<256> used;
        bool clear = false;
        for (std::size_t p = 0; p < m_screen.Size(); ++p) {
            if (m_screen.IsClear(p)) clear = true;
            else used.set(m_screen.index[p]);
        }
        // The see-through pixels take an entry no opaque pixel uses: 0 where it can.
        std::size_t see = 0;
        while (clear && see < 256 && used.test(see)) ++see;
        if (see < 256) {
            picture.colour = false;
            picture.kind = "";
            picture.colours = m_colours;
            picture.entries = m_entries;
            picture.alpha.fill(255);
            picture.transparency = clear || m_transparentIndex;
            if (clear) {
                // The free entry lies past the file's table, so the picture's table grows to
                // include it, in black: with 2 entries and see = 2 it becomes 3. m_colours itself
                // stays as it was.
                if (see >= m_entries) {
                    std::memset(&picture.colours[3 * see], 0, 3);
                    picture.entries = see + 1;
                }
                picture.alpha[see] = 0;
            }
            m_handAs = HandAs::kIndices;
            m_see = static_cast<std::uint8_t>(see);
            return;
        }
        // Every entry is used and some pixels are see-through: the colours as RGBA.
        picture.colour = true;
        picture.kind = "a GIF of 256 colours and see-through pixels";
        picture.transparency = true;
        m_handAs = HandAs::kScreenColours;
        return;
    }
    picture.colour = true;
    picture.kind = "a GIF whose frames have colour tables of their own";
    bool clear = m_transparentIndex;
    // Stops at the first pixel that is not opaque, and does not scan at all when a transparent
    // index is already known.
    for (std::size_t p = 0; p < pixels && !clear; ++p) clear = m_rgba[4 * p + 3] != 255;
    picture.transparency = clear;
}

// Reads the live screen in the form HandHeader chose, so it needs a frame from NextFrame first and
// gives that frame until the next is read. A row past the height, or an `out` too short, leaves
// `out` untouched.
void CGifReader::FrameRow(std::uint32_t y, std::span<std::uint8_t> out) const {
    const std::size_t w = m_width, at = std::size_t{y} * w;
    if (y >= m_height) return;
    switch (m_handAs) {
        case HandAs::kIndices:
            if (out.size() < w) return;
            for (std::size_t x = 0; x < w; ++x)
                out[x] = m_screen.IsClear(at + x) ? m_see : m_screen.index[at + x];
            return;
        case HandAs::kScreenColours:
            if (out.size() < 4 * w) return;
            ColoursOf(m_screen, at, w, out.data());
            return;
        case HandAs::kRgba:
            if (out.size() < 4 * w) return;
            std::memcpy(out.data(), &m_rgba[4 * at], 4 * w);
            return;
    }
}

CGifReader::Step CGifReader::NextFrame(PngPicture& header, std::string& error) {
    const Step step = Advance(error);
    if (step != Step::kFrame) return step;
    if (!ReadFrame(error)) return Step::kRefused;
    HandHeader(header);
    // Counted after the frame is drawn, so that errors on the way name this frame.
    ++m_frames;
    m_frame->hasControl = false;
    m_frame->control = {};
    return Step::kFrame;
}

}  // namespace picture
