/*
 * Exports a range of images from a bank as one PNG per image, as a single sheet PNG, or through
 * ExportGif as a GIF. ExportPng reads the header, has the bank walk the range, and only then
 * builds the image reader that the chosen exporter decodes from. The series path decodes and
 * encodes in a worker thread while the calling thread writes files; the sheet path does everything
 * in the calling thread. Each path returns an Outcome of images done against images asked for, and
 * a broken image is reported and skipped without ending the run.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/DialogDriver.h"
#include "io/Utf8Path.h"
#include "cli/PngBridge.h"
#include "cli/Progress.h"
#include "io/FileIo.h"
#include "tool/Series.h"
#include "io/Worker.h"
#include "picture/Png.h"
#include "zel/ZelFormat.h"
#include "bank/BankImages.h"
#include "cli/RangeImages.h"

namespace zeltool {

using tool::Num;

namespace {

constexpr std::string_view kPngExtension = ".png";
// The sides a PNG may have.
constexpr std::uint64_t kMaxPngSide = 0x7FFFFFFFu;

// Writes one whole file; a file that could not be written in full is removed, so that no
// half-written PNG is left to look like an image.
bool WriteWhole(const std::string& name, std::span<const std::uint8_t> bytes) {
    auto file = tool::CFile::Create(name);
    if (!file) return false;
    const bool written = file->WriteAll(bytes);
    // Close comes first in the test so that it runs even after a failed write: its own failure
    // also counts, and the file is closed before it is removed.
    if (file->Close() && written) return true;
    std::error_code ec;
    // Only a regular file is removed, so a name that leads to a device or the like is left alone.
    // The error_code overloads keep a failed removal from throwing; the result is false either
    // way.
    if (std::filesystem::is_regular_file(tool::PathFromUtf8(name), ec)) std::filesystem::remove(tool::PathFromUtf8(name), ec);
    return false;
}

void Skipped(CProgress& progress, std::FILE* err, std::uint64_t j, const std::string& why) {
    progress.Clear();
    PutLine(err, "zeltool: image " + Num(j) + " " + why + "; skipped");
}

// The images of a batch, encoded in the second thread while the files of the batch before
// are written in this one: encoding a small image costs about what writing its file does.
struct Encoded {
    // Meaningful only while skipped is empty; the entry is reused from batch to batch, so a
    // skipped image may still have the bytes of an earlier one here.
    std::vector<std::uint8_t> png;
    std::string skipped;  // why the image gives no file, or empty
};

// How many images a batch holds: enough to keep both threads busy, within a few MiB.
std::size_t BatchSize(std::size_t imageBytes) {
    constexpr std::size_t kMost = 256, kBytes = 4 << 20;
    // 64 x 64 is 4096 bytes, giving 1024, cut to 256; 640 x 480 is 307200 bytes, giving 13. An
    // image above 4 MiB gives 0, raised to 1 so that the export still moves on. The inner max
    // avoids a division by zero for images without pixels.
    return std::max<std::size_t>(1, std::min(kMost, kBytes / std::max<std::size_t>(imageBytes, 1)));
}

Outcome ExportSeries(const ExportJob& job, CRangeImages& images, const zel::ZelHeader& header,
                     const tool::OrderedRange& range, std::FILE* err) {
    Outcome outcome{0, range.total};
    const std::size_t width = header.width, height = header.height;
    const std::size_t batch = BatchSize(width * height);
    std::vector<std::uint8_t> image(width * height);  // the second thread's
    std::vector<Encoded> batches[2] = {std::vector<Encoded>(batch), std::vector<Encoded>(batch)};
    // Runs in the worker and reports nothing itself: a failure is left as text in the entry, and
    // the calling thread prints it when it reaches that image, so messages come out in image
    // order.
    const auto encode = [&](std::uint64_t first, std::size_t n, std::vector<Encoded>& out) {
        for (std::size_t i = 0; i < n; ++i) {
            Encoded& e = out[i];
            e.skipped.clear();
            if (!images.Decode(first + i, image))
                e.skipped = "breaks the bank's format";
            else if (width == 0 || height == 0)
                e.skipped = "has no pixels (" + Num(width) + " x " + Num(height) + ") for a PNG";
            else if (!picture::WriteIndexedPng(image, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                               job.palette, job.transparentZero, e.png))
                e.skipped = "cannot be encoded: memory is short";
        }
    };
    CProgress progress(err, "exported", range.total);
    tool::CWorker worker;
    std::uint64_t next = range.lo;  // the first image not yet handed to the second thread
    std::uint64_t left = range.total;
    // Takes the next images off the range and returns the first number and count, which the
    // calling thread needs later to match entries to images. The numbers are captured by value
    // because they are locals of this call.
    const auto start = [&](std::vector<Encoded>& out) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(batch, left));
        const std::uint64_t first = next;
        next += n;
        left -= n;
        worker.Start([&encode, &out, first, n] { encode(first, n, out); });
        return std::pair{first, n};
    };
    auto current = start(batches[0]);
    // The two batches swap roles each round: this thread writes batches[b] while the worker fills
    // the other. With 600 images and a batch of 256 the rounds hold 256, 256 and 88, then a count
    // of 0 ends the loop.
    for (int b = 0; current.second > 0; b ^= 1) {
        // Must come before the next start: it makes batches[b] complete, and it keeps the shared
        // image buffer and reader in use by one task at a time.
        worker.Wait();
        const auto [first, n] = current;
        current = left > 0 ? start(batches[b ^ 1]) : std::pair<std::uint64_t, std::size_t>{0, 0};
        for (std::size_t i = 0; i < n; ++i) {
            const Encoded& e = batches[b][i];
            // Files are named by image number, not by position among those written, so a skipped
            // image leaves a gap in the series.
            const auto k = static_cast<std::uint32_t>(first + i);
            if (!e.skipped.empty()) {
                Skipped(progress, err, k, e.skipped);
            } else if (const std::string name = tool::SeriesName(job.base, k, kPngExtension); !WriteWhole(name, e.png)) {
                progress.Clear();
                PutLine(err, "zeltool: " + name + ": cannot be written");
            } else {
                ++outcome.done;
            }
        }
        progress.Step(first + n - range.lo);
    }
    return outcome;
}

Outcome ExportSheet(const ExportJob& job, CRangeImages& images, const zel::ZelHeader& header,
                    const tool::OrderedRange& range, std::FILE* err) {
    Outcome outcome{0, range.total};
    const std::uint64_t width = header.width, height = header.height;
    // Zero columns become 1, and more columns than images are cut to the image count, so the sheet
    // has no empty columns.
    const std::uint64_t columns = std::min<std::uint64_t>(std::max<std::uint32_t>(job.columns, 1), range.total);
    // Rounds up: 10 images in 4 columns need (10 + 3) / 4 = 3 rows, with two cells left over.
    const std::uint64_t rows = (range.total + columns - 1) / columns;
    const std::uint64_t sheetWidth = columns * width, sheetHeight = rows * height;
    // The sides are checked before their product, which then fits easily in 64 bits.
    if (width == 0 || height == 0 || sheetWidth > kMaxPngSide || sheetHeight > kMaxPngSide ||
        sheetWidth * sheetHeight > 0xFFFFFFFFu) {
        PutLine(err, "zeltool: " + *job.sheet + ": a sheet of " + Num(range.total) + " images of " + Num(width) +
                         " x " + Num(height) + " in " + Num(columns) + " columns cannot be made");
        return outcome;
    }
    std::vector<std::uint8_t> sheet, image, png;
    try {
        sheet.assign(static_cast<std::size_t>(sheetWidth * sheetHeight), 0);  // cells left over are index 0
        image.resize(static_cast<std::size_t>(width * height));
    } catch (const std::bad_alloc&) {
        PutLine(err, "zeltool: " + *job.sheet + ": memory is short");
        return outcome;
    }
    CProgress progress(err, "exported", range.total);
    std::uint64_t placed = 0;
    for (std::uint64_t j = range.lo; j <= range.hi; ++j) {
        // The cell follows from the image number, so a skipped image keeps its place as a blank
        // cell. In 4 columns, cell 6 lands in column 2 of row 1, counted from 0.
        const std::uint64_t cell = j - range.lo;
        if (images.Decode(j, image)) {
            const std::uint64_t x0 = (cell % columns) * width, y0 = (cell / columns) * height;
            for (std::uint64_t y = 0; y < height; ++y)
                std::memcpy(&sheet[static_cast<std::size_t>((y0 + y) * sheetWidth + x0)], &image[static_cast<std::size_t>(y * width)],
                            static_cast<std::size_t>(width));
            ++placed;
        } else {
            Skipped(progress, err, j, "breaks the bank's format");
        }
        progress.Step(cell + 1);
    }
    progress.Clear();
    tool::CReplaceFile file;
    // The chain stops at the first failure, so Commit is reached only once the whole PNG has been
    // encoded and written.
    const bool written = picture::WriteIndexedPng(sheet, static_cast<std::uint32_t>(sheetWidth),
                                                  static_cast<std::uint32_t>(sheetHeight), job.palette,
                                                  job.transparentZero, png) &&
                         file.Open(*job.sheet) && file.File().WriteAll(png) && file.Commit();
    if (!written) {
        PutLine(err, "zeltool: " + *job.sheet + ": cannot be written");
        return outcome;
    }
    // Set only after the commit; a sheet that was not written counts no images as done, however
    // many were placed.
    outcome.done = placed;
    return outcome;
}

}  // namespace

Outcome ExportPng(const ExportJob& job, std::FILE* out, std::FILE* err) {
    bank::CBankImages bank(job.bank);
    const auto& header = bank.Header();
    // Stands for a bank that cannot be read or walked: 0 done from 1, so that failure differs from
    // an empty bank, which gives 0 from 0.
    Outcome outcome{0, 1};
    const tool::OrderedRange range = tool::OrderRange(job.from, job.to);
    if (!header) {
        PutLine(err, "zeltool: " + job.bank + ": cannot be read as a bank");
    } else if (header->imageCount == 0) {
        outcome.total = 0;  // nothing to export
    } else if (!bank.Walk(range.lo, range.hi, false)) {
        PutLine(err, "zeltool: " + job.bank + ": memory is short");
    } else {
        CRangeImages images(bank, *header);
        // A GIF takes precedence over a sheet when both are set; the summary below tests in the
        // same order and is printed after failures too.
        if (job.gif) outcome = ExportGif(job, images, header->width, header->height, range.lo, range.hi, err);
        else if (job.sheet) outcome = ExportSheet(job, images, *header, range, err);
        else outcome = ExportSeries(job, images, *header, range, err);
    }
    if (job.gif)
        PutLine(out, Num(outcome.done) + " frames from " + Num(outcome.total) + " exported into " + *job.gif + ".");
    else if (job.sheet)
        PutLine(out, Num(outcome.done) + " images from " + Num(outcome.total) + " exported into " + *job.sheet + ".");
    else
        PutLine(out, Num(outcome.done) + " png files from " + Num(outcome.total) + " exported.");
    return outcome;
}

}  // namespace zeltool
