#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/DialogDriver.h"
#include "io/Utf8Path.h"
#include "cli/ColourNotes.h"
#include "cli/PngBridge.h"
#include "cli/Progress.h"
#include "io/FileIo.h"
#include "tool/Series.h"
#include "io/Worker.h"
#include "picture/Png.h"
#include "bank/BankWriter.h"
#include "zelmerge/MergeDlg.h"

namespace zeltool {

using tool::Num;

namespace {

constexpr std::string_view kPngExtension = ".png";

// Why a file cannot be read at all.
std::string Unreadable(const std::string& name) {
    return name + ": " + (tool::CFile::OpenRead(name) ? "cannot be read" : "file not found");
}

// The last n from `from` on for which every file from `from` to n exists; nothing when the
// first is missing.
std::optional<std::uint32_t> LastOfSeries(const std::string& base, std::uint32_t from) {
    std::optional<std::uint32_t> last;
    std::error_code ec;
    for (std::uint32_t n = from;
         n <= tool::kMaxSeriesIndex && std::filesystem::is_regular_file(tool::PathFromUtf8(tool::SeriesName(base, n, kPngExtension)), ec); ++n)
        last = n;
    return last;
}

// One file of a series: its bytes, read in this thread while the second thread decodes the
// batch before, and what was wrong with it.
struct Pending {
    std::string name;
    std::optional<tool::CFileBytes> file;
    std::string error;  // "NAME: why", or empty
    std::vector<std::string> notes;  // how its indices were obtained, when not as stored
};

// How many files a batch holds.
constexpr std::size_t kBatch = 128;

// The decoding side: every file of the series in order, into the bank while all are accepted.
struct SeriesBank {
    const ImportJob& job;
    std::uint64_t count;
    bank::CBankWriter bank;
    picture::PngPicture picture;
    picture::IndexedImage image;
    picture::ColourReport report;
    std::optional<picture::CColourRules> rules;  // --palette's, or the first file's own
    std::string first;   // the first accepted file, whose size the others must have
    bool accepted = true;
    std::string fatal;   // a failure that ends the import at once

    void Take(Pending& p) {
        p.notes.clear();
        if (!p.error.empty()) {
            accepted = false;
            return;
        }
        std::string why;
        if (!picture::ReadPng(p.file->Bytes(), {}, picture, why)) {
            p.error = p.name + ": " + why;
            accepted = false;
            return;
        }
        std::optional<picture::CColourRules> own;
        if (!rules) {
            own = picture::CColourRules::OwnColours(picture, p.name, job.colours, why);
            if (!own) {
                p.error = p.name + ": " + why;
                accepted = false;
                return;
            }
        }
        if (!(rules ? *rules : *own).GiveIndices(picture, image, report)) {
            p.error = p.name + ": " + report.error;
            accepted = false;
            return;
        }
        p.notes = std::move(report.notes);
        if (first.empty()) {
            first = p.name;
            if (!rules) rules = std::move(own);
            if (!bank.Open(job.output, image.width, image.height, count)) {
                fatal = job.output + ": cannot be written";
                return;
            }
        } else if (image.width != bank.Width() || image.height != bank.Height()) {
            p.error = p.name + ": " + Num(image.width) + " x " + Num(image.height) + ", not " + Num(bank.Width()) +
                      " x " + Num(bank.Height()) + " as " + first;
            accepted = false;
            return;
        }
        if (accepted && !bank.Add(image.pixels)) fatal = job.output + ": the bank would grow past 4 GiB";
    }
};

Outcome ImportSeries(const ImportJob& job, std::FILE* err) {
    const std::optional<std::uint32_t> to = job.to ? job.to : LastOfSeries(job.base, job.from);
    if (!to) {
        PutLine(err, "zeltool: " + tool::SeriesName(job.base, job.from, kPngExtension) + ": file not found");
        return {0, 1};
    }
    const tool::OrderedRange range = tool::OrderRange(job.from, *to);
    Outcome outcome{0, range.total};
    SeriesBank series{job, range.total, {}, {}, {}, {}, PaletteRules(job), {}, true, {}};
    CNotes notes;
    std::vector<Pending> batches[2] = {std::vector<Pending>(kBatch), std::vector<Pending>(kBatch)};
    std::size_t filled[2] = {0, 0};
    std::uint64_t next = range.lo;  // the first file not yet read
    const auto read = [&](int b) {
        filled[b] = static_cast<std::size_t>(std::min<std::uint64_t>(kBatch, range.hi - next + 1));
        for (std::size_t i = 0; i < filled[b]; ++i, ++next) {
            Pending& p = batches[b][i];
            p.name = tool::SeriesName(job.base, static_cast<std::uint32_t>(next), kPngExtension);
            p.file = tool::ReadWholeFile(p.name);
            p.error = p.file ? std::string() : Unreadable(p.name);
        }
    };
    CProgress progress(err, "imported", range.total);
    tool::CWorker worker;
    read(0);
    for (int b = 0; filled[b] > 0; b ^= 1) {
        worker.Start([&series, &batch = batches[b], n = filled[b]] {
            for (std::size_t i = 0; i < n && series.fatal.empty(); ++i) series.Take(batch[i]);
        });
        filled[b ^ 1] = 0;
        if (next <= range.hi) read(b ^ 1);
        worker.Wait();
        for (std::size_t i = 0; i < filled[b]; ++i) {
            const Pending& p = batches[b][i];
            if (p.error.empty() && p.notes.empty()) continue;
            progress.Clear();
            notes.Add(err, p.name, p.notes);
            if (!p.error.empty()) PutLine(err, "zeltool: " + p.error);
        }
        if (!series.fatal.empty()) {
            progress.Clear();
            PutLine(err, "zeltool: " + series.fatal);
            return outcome;
        }
        progress.Step(next - range.lo);
    }
    progress.Clear();
    notes.Finish(err);
    if (!series.accepted) return outcome;
    if (!series.bank.Commit()) {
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
    // what a bank can hold. Without --palette it is held against its own colours.
    const auto file = tool::ReadWholeFile(name);
    if (!file) {
        PutLine(err, "zeltool: " + Unreadable(name));
        return {0, job.count.value_or(1)};
    }
    std::string why;
    std::optional<picture::CColourRules> rules = PaletteRules(job);
    picture::ColourReport report;
    if (!picture::ReadWithRules(file->Bytes(), {0x7FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu}, rules, name, job.colours, sheet,
                                report, why)) {
        PutLine(err, "zeltool: " + name + ": " + why);
        return {0, job.count.value_or(1)};
    }
    for (const auto& note : report.notes) PutLine(err, "zeltool: " + name + ": " + note);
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
    bank::CBankWriter bank;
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
    const Outcome outcome = job.gif ? ImportGif(job, err) : job.sheet ? ImportSheet(job, err) : ImportSeries(job, err);
    // Nothing is imported unless all is: the old bank stays as it was.
    PutLine(out, Num(outcome.done) + (job.gif ? " frames from " : job.sheet ? " images from " : " png files from ") +
                     Num(outcome.total) + " imported.");
    return outcome;
}

}  // namespace zeltool
