/*
 * Pulls an image's rows from a callback through the PNG encoder and a write buffer into a
 * replacement file, holding one row of pixels here at a time.
 */
#include "convert/PngFile.h"


#include "io/BufferedWriter.h"

namespace convert {

bool StreamPng(const std::string& name, bool synced, std::uint32_t width, std::uint32_t height,
               const picture::Palette& palette, bool transparentZero,
               const std::function<bool(std::span<std::uint8_t> row)>& next, picture::PngCompression compression,
               std::string* why) {
    tool::CReplaceFile replaced;
    if (!synced) replaced.LeaveUnsynced();
    if (!replaced.Open(name)) return false;
    bool ok = true;
    {
        tool::CBufferedWriter out(replaced.File());
        picture::CPngRowWriter png;
        std::vector<std::uint8_t> row(width);
        ok = png.Open(
            [&out](std::span<const std::uint8_t> bytes) {
                // The encoder is told true whatever happens here; Flush below gives the buffer's
                // verdict.
                out.Write(bytes);
                return true;
            },
            width, height, palette, transparentZero, compression);
        // The same buffer serves each row, so `next` must set every pixel or the previous row's
        // show through.
        for (std::uint32_t y = 0; y < height && ok; ++y) ok = next(row) && png.Row(row);
        ok = ok && png.Close() && out.Flush();
    }
    // The writer's scope has ended, so nothing buffered outlives the commit.
    if (ok && replaced.Commit()) return true;
    if (why) *why = replaced.Why();
    return false;
}

}  // namespace convert
