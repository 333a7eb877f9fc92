// A range as an animated GIF: every image a full-size frame of its exact indices.
#include "convert/ExportGif.h"

#include <algorithm>
#include <vector>

#include "convert/GifFile.h"
#include "io/Worker.h"
#include "picture/ColourCycle.h"
#include "picture/Gif.h"
#include "tool/Series.h"

namespace convert {

namespace {

// How many frames a batch holds: enough to keep both threads busy, within a few MiB.
std::size_t FramesPerBatch(std::size_t imageBytes) {
    constexpr std::size_t kMost = 256, kBytes = 4 << 20;
    return std::max<std::size_t>(2, std::min(kMost, kBytes / std::max<std::size_t>(imageBytes, 1)));
}

Note CycleNote(const std::string& name, std::string why) {
    Note n = FileNote(NoteKind::kCycleRefused, name);
    n.detail = std::move(why);
    return n;
}

// One image with its palette cycling: the image is coded once, and each frame of the cycle is
// those codes with the frame's palette and delay.
void ExportCycle(const ExportJob& job, IImageSource& source, const tool::OrderedRange& range, Outcome& outcome,
                 CNoteList& notes) {
    const std::string& name = *job.gif;
    if (range.lo != range.hi) return notes.Add(CycleNote(name, "the cycling of one image's palette is written, not of several"));
    if (const std::string problem = picture::CycleProblem(job.cycle); !problem.empty()) return notes.Add(CycleNote(name, problem));
    std::uint64_t needed = 0;
    const auto frames = picture::CycleFrames(job.palette, job.cycle, needed);
    if (!frames)
        return notes.Add(CycleNote(name, "the palette is back where it began only after " + tool::Grouped(needed) +
                                             " steps; at most " + tool::Grouped(picture::kMaxCycleFrames) + " are written"));
    const std::uint32_t width = source.Width(), height = source.Height();
    std::vector<std::uint8_t> pixels(std::size_t{width} * height), coded;
    std::string why;
    if (!source.Decode(range.lo, pixels, why)) return notes.Add(ImageNote(NoteKind::kImageBroken, range.lo, why));
    picture::CGifFrameEncoder encoder;
    CGifFile gif;
    bool written = encoder.Encode(pixels, width, height, coded) &&
                   gif.Open(name, width, height, job.palette, job.transparentZero, job.fps);
    for (std::size_t k = 0; k < frames->size() && written; ++k) {
        if (notes.Cancelled()) {
            outcome.cancelled = true;
            return;
        }
        const picture::CycleFrame& f = (*frames)[k];
        gif.Gif().SetFrames(&f.palette, static_cast<std::uint16_t>(f.delay));
        written = gif.Gif().AddCoded(coded);
    }
    if (!written || !gif.Commit()) return notes.Add(FileNote(NoteKind::kCannotWrite, name));
    notes.Progress(1);
    outcome.done = 1;
    outcome.cycleFrames = frames->size();
}

}  // namespace

// The frames go by batches: this thread decodes a batch (the walk over the records is one
// sequence), then codes the first half of it while the second thread codes the other (LZW
// coding is what a GIF costs), then writes the batch in order.
void ExportGif(const ExportJob& job, IImageSource& source, const tool::OrderedRange& range, Outcome& outcome,
               CNoteList& notes) {
    const std::string& name = *job.gif;
    const std::uint32_t width = source.Width(), height = source.Height();
    if (width == 0 || height == 0) {
        Note n = FileNote(NoteKind::kNoPixels, name);
        n.width = width;
        n.height = height;
        return notes.Add(std::move(n));
    }
    if (!job.cycle.empty()) return ExportCycle(job, source, range, outcome, notes);
    CGifFile gif;
    if (!gif.Open(name, width, height, job.palette, job.transparentZero, job.fps))
        return notes.Add(FileNote(NoteKind::kCannotWrite, name));
    bool written = true;
    const std::size_t imageBytes = std::size_t{width} * height;
    if (imageBytes > job.streamAbove) {
        // Frames too large to hold: each one's rows from its records, coded as they come.
        std::uint64_t placed = 0;
        std::string why;
        for (std::uint64_t k = range.lo; k <= range.hi && written; ++k) {
            if (notes.Cancelled()) {
                outcome.cancelled = true;
                return;
            }
            why.clear();
            auto rows = source.Rows(k, why);
            if (!rows) {
                notes.Add(ImageNote(NoteKind::kImageBroken, k, why));
            } else {
                written = gif.Gif().AddRows([&rows](std::span<std::uint8_t> row) { return rows->Next(row); });
                ++placed;
            }
            notes.Progress(k + 1 - range.lo);
        }
        written = written && placed > 0 && gif.Commit();
        if (!written) return notes.Add(FileNote(placed > 0 ? NoteKind::kCannotWrite : NoteKind::kNothingShown, name));
        outcome.done = placed;
        return;
    }
    const std::size_t batch = FramesPerBatch(imageBytes);
    struct Frame {
        std::vector<std::uint8_t> pixels, coded;
        std::string why;
        bool decoded = false, codedOk = false;
    };
    std::vector<Frame> frames(batch);
    picture::CGifFrameEncoder encoders[2];
    const auto code = [&](picture::CGifFrameEncoder& encoder, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (frames[i].decoded) frames[i].codedOk = encoder.Encode(frames[i].pixels, width, height, frames[i].coded);
    };
    tool::CWorker worker;
    std::uint64_t placed = 0;
    for (std::uint64_t first = range.lo; first <= range.hi && written;) {
        if (notes.Cancelled()) {
            outcome.cancelled = true;
            return;  // the GIF is not committed: the target stays as it was
        }
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(batch, range.hi - first + 1));
        for (std::size_t i = 0; i < n; ++i) {
            Frame& f = frames[i];
            f.pixels.resize(imageBytes);
            f.why.clear();
            f.decoded = source.Decode(first + i, f.pixels, f.why);
            f.codedOk = false;
        }
        const std::size_t half = (n + 1) / 2;
        worker.Start([&code, &encoders, half, n] { code(encoders[1], half, n); });
        code(encoders[0], 0, half);
        worker.Wait();
        for (std::size_t i = 0; i < n && written; ++i) {
            const Frame& f = frames[i];
            if (!f.decoded) {
                notes.Add(ImageNote(NoteKind::kImageBroken, first + i, f.why));
                continue;
            }
            written = f.codedOk && gif.Gif().AddCoded(f.coded);
            ++placed;
        }
        first += n;
        notes.Progress(first - range.lo);
    }
    written = written && placed > 0 && gif.Commit();
    if (!written) return notes.Add(FileNote(placed > 0 ? NoteKind::kCannotWrite : NoteKind::kNothingShown, name));
    outcome.done = placed;
}

}  // namespace convert
