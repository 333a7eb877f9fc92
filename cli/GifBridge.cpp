// A bank's range as an animated GIF, and a GIF's frames as a bank. Export writes every
// image as a full-size frame of its exact indices; import composes the frames as a viewer
// shows them and gives each screen's pixels their indices by the colour rules, so that our
// own GIF comes back byte for byte and a foreign one keeps the colours it showed.
#include <algorithm>
#include <vector>

#include "bank/BankWriter.h"
#include "cli/ColourNotes.h"
#include "cli/DialogDriver.h"
#include "cli/GifFile.h"
#include "cli/PngBridge.h"
#include "cli/Progress.h"
#include "cli/RangeImages.h"
#include "io/FileIo.h"
#include "tool/Series.h"
#include "io/Worker.h"
#include "picture/Gif.h"

namespace zeltool {

using tool::Num;

namespace {

// How many frames a batch holds: enough to keep both threads busy, within a few MiB.
std::size_t FramesPerBatch(std::size_t imageBytes) {
    constexpr std::size_t kMost = 256, kBytes = 4 << 20;
    return std::max<std::size_t>(2, std::min(kMost, kBytes / std::max<std::size_t>(imageBytes, 1)));
}

}  // namespace

// The frames go by batches: this thread decodes a batch (the walk over the records is one
// sequence), then codes the first half of it while the second thread codes the other (LZW
// coding is what a GIF costs), then writes the batch in order.
Outcome ExportGif(const ExportJob& job, CRangeImages& images, std::uint32_t width, std::uint32_t height,
                  std::uint64_t lo, std::uint64_t hi, std::FILE* err) {
    const std::string& name = *job.gif;
    Outcome outcome{0, hi - lo + 1};
    if (width == 0 || height == 0) {
        PutLine(err, "zeltool: " + name + ": images of " + Num(width) + " x " + Num(height) + " have no pixels for a GIF");
        return outcome;
    }
    CGifFile gif;
    if (!gif.Open(name, width, height, job.palette, job.transparentZero, job.fps)) {
        PutLine(err, "zeltool: " + name + ": cannot be written");
        return outcome;
    }
    bool written = true;
    const std::size_t imageBytes = std::size_t{width} * height;
    const std::size_t batch = FramesPerBatch(imageBytes);
    struct Frame {
        std::vector<std::uint8_t> pixels, coded;
        bool decoded = false, codedOk = false;
    };
    std::vector<Frame> frames(batch);
    picture::CGifFrameEncoder encoders[2];
    const auto code = [&](picture::CGifFrameEncoder& encoder, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (frames[i].decoded) frames[i].codedOk = encoder.Encode(frames[i].pixels, width, height, frames[i].coded);
    };
    tool::CWorker worker;
    CProgress progress(err, "exported", outcome.total);
    std::uint64_t placed = 0;
    for (std::uint64_t first = lo; first <= hi && written;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(batch, hi - first + 1));
        for (std::size_t i = 0; i < n; ++i) {
            Frame& f = frames[i];
            f.pixels.resize(imageBytes);
            f.decoded = images.Decode(first + i, f.pixels);
            f.codedOk = false;
        }
        const std::size_t half = (n + 1) / 2;
        worker.Start([&code, &encoders, half, n] { code(encoders[1], half, n); });
        code(encoders[0], 0, half);
        worker.Wait();
        for (std::size_t i = 0; i < n && written; ++i) {
            const Frame& f = frames[i];
            if (!f.decoded) {
                progress.Clear();
                PutLine(err, "zeltool: image " + Num(first + i) + " breaks the bank's format; skipped");
                continue;
            }
            written = f.codedOk && gif.Gif().AddCoded(f.coded);
            ++placed;
        }
        first += n;
        progress.Step(first - lo);
    }
    progress.Clear();
    written = written && placed > 0 && gif.Commit();
    if (!written) {
        PutLine(err, "zeltool: " + name + (placed > 0 ? ": cannot be written" : ": no image of the range can be shown"));
        return outcome;
    }
    outcome.done = placed;
    return outcome;
}

namespace {

// The most frames a GIF may bring: a bank's table can hold no more.
constexpr std::uint64_t kMaxFrames = 0xFFFFFFFFu;

}  // namespace

Outcome ImportGif(const ImportJob& job, std::FILE* err) {
    const std::string& name = *job.gif;
    const auto file = tool::ReadWholeFile(name);
    if (!file) {
        PutLine(err, "zeltool: " + name + ": " + (tool::CFile::OpenRead(name) ? "cannot be read" : "file not found"));
        return {0, job.count.value_or(1)};
    }
    // The bank's table comes first, so the frames are counted before any is decoded: a walk
    // over the file's blocks that skips their image data.
    const picture::GifLimits limits{};
    std::string why;
    std::uint64_t frames = 0;
    bool transparent = false;
    {
        picture::CGifReader counter;
        if (!counter.Open(file->Bytes(), limits, why)) {
            PutLine(err, "zeltool: " + name + ": " + why);
            return {0, job.count.value_or(1)};
        }
        for (;;) {
            const auto step = counter.Skip(why);
            if (step == picture::CGifReader::Step::kEnd) break;
            if (step == picture::CGifReader::Step::kRefused) {
                PutLine(err, "zeltool: " + name + ": " + why);
                return {0, job.count.value_or(1)};
            }
            if (++frames > kMaxFrames) {
                PutLine(err, "zeltool: " + name + ": more frames than a bank can hold");
                return {0, job.count.value_or(1)};
            }
        }
        transparent = counter.TransparentIndex();
    }
    const std::uint64_t count = job.count.value_or(frames);
    Outcome outcome{0, count};
    if (count > frames) {
        PutLine(err, "zeltool: " + name + ": " + Num(frames) + " frames, fewer than the " + Num(count) + " asked for");
        return outcome;
    }
    picture::CGifReader reader;
    if (!reader.Open(file->Bytes(), limits, why)) {
        PutLine(err, "zeltool: " + name + ": " + why);
        return outcome;
    }
    reader.HasTransparency(transparent);
    bank::CBankWriter bank;
    if (!bank.Open(job.output, reader.Width(), reader.Height(), count)) {
        PutLine(err, "zeltool: " + job.output + ": cannot be written");
        return outcome;
    }
    // Without --palette, the indices mean the GIF's own colours: its global colour table, or
    // its first frame's.
    std::optional<picture::CColourRules> rules = PaletteRules(job);
    picture::PngPicture picture;
    picture::IndexedImage image;
    picture::ColourReport report;
    CNotes notes("frames");
    CProgress progress(err, "imported", count);
    for (std::uint64_t k = 0; k < count; ++k) {
        if (reader.Next(picture, why) != picture::CGifReader::Step::kFrame) {
            progress.Clear();
            PutLine(err, "zeltool: " + name + ": " + why);
            return outcome;
        }
        if (!rules) rules.emplace(reader.Colours(), reader.Entries(), name, true, job.colours);
        report = {};
        if (!rules->GiveIndices(picture, image, report)) {
            progress.Clear();
            PutLine(err, "zeltool: " + name + ": frame " + Num(k) + ": " + report.error);
            return outcome;
        }
        if (!report.notes.empty()) progress.Clear();
        notes.Add(err, name + ": frame " + Num(k), report.notes);
        if (!bank.Add(image.pixels)) {
            progress.Clear();
            PutLine(err, "zeltool: " + job.output + ": the bank would grow past 4 GiB");
            return outcome;
        }
        progress.Step(k + 1);
    }
    progress.Clear();
    notes.Finish(err);
    if (!bank.Commit()) {
        PutLine(err, "zeltool: " + job.output + ": cannot be written");
        return outcome;
    }
    outcome.done = count;
    return outcome;
}

}  // namespace zeltool
