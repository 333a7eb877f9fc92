#include <cstring>
#include <vector>

#include "cli/DialogDriver.h"
#include "cli/PngBridge.h"
#include "cli/Progress.h"
#include "common/FileIo.h"
#include "common/Series.h"
#include "picture/Png.h"
#include "zelmerge/BankWriter.h"
#include "zelmerge/MergeDlg.h"

namespace zeltool {

using tool::Num;

namespace {

constexpr std::string_view kPngExtension = ".png";

// A series file, or a sheet, decoded; false with the refusal on err.
bool Decode(const std::string& name, const ImportJob& job, const picture::PngLimits& limits,
            picture::IndexedImage& image, std::FILE* err) {
    const auto file = tool::ReadWholeFile(name);
    if (!file) {
        PutLine(err, "zeltool: " + name + ": " +
                         (tool::CFile::OpenRead(name) ? "cannot be read" : "file not found"));
        return false;
    }
    std::string why;
    if (picture::ReadIndexedPng(file->Bytes(), job.palette ? &*job.palette : nullptr, limits, image, why)) return true;
    PutLine(err, "zeltool: " + name + ": " + why);
    return false;
}

// The last n from `from` on for which every file from `from` to n exists; nothing when the
// first is missing.
std::optional<std::uint32_t> LastOfSeries(const std::string& base, std::uint32_t from) {
    std::optional<std::uint32_t> last;
    for (std::uint32_t n = from; n <= kImportMaxIndex && tool::CFile::OpenRead(tool::SeriesName(base, n, kPngExtension)); ++n)
        last = n;
    return last;
}

Outcome ImportSeries(const ImportJob& job, std::FILE* err) {
    const std::optional<std::uint32_t> to = job.to ? job.to : LastOfSeries(job.base, job.from);
    if (!to) {
        PutLine(err, "zeltool: " + tool::SeriesName(job.base, job.from, kPngExtension) + ": file not found");
        return {0, 1};
    }
    const tool::OrderedRange range = tool::OrderRange(job.from, *to);
    Outcome outcome{0, range.total};
    zelmerge::CBankWriter bank;
    bool accepted = true;  // every file so far; the rest are still read, to name every refusal
    std::string first;
    picture::IndexedImage image;
    CProgress progress(err, "imported", range.total);
    for (std::uint64_t n = range.lo; n <= range.hi; ++n) {
        const std::string name = tool::SeriesName(job.base, static_cast<std::uint32_t>(n), kPngExtension);
        progress.Step(n - range.lo);
        if (!Decode(name, job, {}, image, err)) {
            progress.Clear();
            accepted = false;
            continue;
        }
        if (first.empty()) {
            first = name;
            if (!bank.Open(job.output, image.width, image.height, range.total)) {
                progress.Clear();
                PutLine(err, "zeltool: " + job.output + ": cannot be written");
                return outcome;
            }
        } else if (image.width != bank.Width() || image.height != bank.Height()) {
            progress.Clear();
            PutLine(err, "zeltool: " + name + ": " + Num(image.width) + " x " + Num(image.height) + ", not " +
                             Num(bank.Width()) + " x " + Num(bank.Height()) + " as " + first);
            accepted = false;
            continue;
        }
        if (accepted && !bank.Add(image.pixels)) {
            progress.Clear();
            PutLine(err, "zeltool: " + job.output + ": the bank would grow past 4 GiB");
            return outcome;
        }
    }
    progress.Clear();
    if (!accepted) return outcome;
    if (!bank.Commit()) {
        PutLine(err, "zeltool: " + job.output + ": cannot be written");
        return outcome;
    }
    outcome.done = outcome.total;
    return outcome;
}

Outcome ImportSheet(const ImportJob& job, std::FILE* err) {
    const std::string& name = *job.sheet;
    picture::IndexedImage sheet;
    // A sheet may be far wider or taller than one image; what it decodes to is bounded by
    // what a bank can hold.
    if (!Decode(name, job, {0x7FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu}, sheet, err)) return {0, job.count.value_or(1)};
    if (sheet.width % job.width != 0 || sheet.height % job.height != 0) {
        PutLine(err, "zeltool: " + name + ": " + Num(sheet.width) + " x " + Num(sheet.height) +
                         " is not a whole number of cells of " + Num(job.width) + " x " + Num(job.height));
        return {0, job.count.value_or(1)};
    }
    const std::uint64_t columns = sheet.width / job.width;
    const std::uint64_t cells = columns * (sheet.height / job.height);
    const std::uint64_t count = job.count.value_or(cells);
    Outcome outcome{0, count};
    if (count > cells) {
        PutLine(err, "zeltool: " + name + ": " + Num(cells) + " cells, fewer than the " + Num(count) + " asked for");
        return outcome;
    }
    zelmerge::CBankWriter bank;
    if (!bank.Open(job.output, job.width, job.height, count)) {
        PutLine(err, "zeltool: " + job.output + ": cannot be written");
        return outcome;
    }
    std::vector<std::uint8_t> image(std::size_t{job.width} * job.height);
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t x0 = (k % columns) * job.width, y0 = (k / columns) * job.height;
        for (std::size_t y = 0; y < job.height; ++y)
            std::memcpy(&image[y * job.width], &sheet.pixels[static_cast<std::size_t>((y0 + y) * sheet.width + x0)], job.width);
        if (!bank.Add(image)) {
            PutLine(err, "zeltool: " + job.output + ": the bank would grow past 4 GiB");
            return outcome;
        }
    }
    if (!bank.Commit()) {
        PutLine(err, "zeltool: " + job.output + ": cannot be written");
        return outcome;
    }
    outcome.done = count;
    return outcome;
}

}  // namespace

Outcome ImportPng(const ImportJob& job, std::FILE* out, std::FILE* err) {
    const Outcome outcome = job.sheet ? ImportSheet(job, err) : ImportSeries(job, err);
    // Nothing is imported unless all is: the old bank stays as it was.
    PutLine(out, Num(outcome.done) + (job.sheet ? " images from " : " png files from ") + Num(outcome.total) +
                     " imported.");
    return outcome;
}

}  // namespace zeltool
