#include "convert/Export.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "convert/ExportGif.h"
#include "convert/PngFile.h"
#include "convert/Sheet.h"
#include "io/FileIo.h"
#include "io/Worker.h"
#include "picture/Png.h"
#include "tool/Series.h"

namespace convert {

namespace {

constexpr std::string_view kPngExtension = ".png";
// The sides a PNG may have.
constexpr std::uint64_t kMaxPngSide = 0x7FFFFFFFu;

// The images of a batch, encoded in the second thread while the files of the batch before
// are written in this one: encoding a small image costs about what writing its file does.
struct Encoded {
    // Meaningful only while skipped is empty: slots are reused, so a skipped one may still hold an
    // earlier image's bytes.
    std::vector<std::uint8_t> png;
    std::optional<Note> skipped;  // why the image gives no file
};

// How many images a batch holds: enough to keep both threads busy, within a few MiB.
std::size_t BatchSize(std::size_t imageBytes) {
    // The count limits small images and the bytes limit large ones: 64 x 64 gives 4 MiB / 4096 =
    // 1024, cut to 256; images of 1 MiB give 4; anything above 4 MiB gives 1.
    constexpr std::size_t kMost = 256, kBytes = 4 << 20;
    return std::max<std::size_t>(1, std::min(kMost, kBytes / std::max<std::size_t>(imageBytes, 1)));
}

// The files of a series were put in place whole and unsynced: their names made durable at once.
void SyncSeries(const ExportJob& job, const tool::OrderedRange& range, const Outcome& outcome, CNoteList& notes) {
    const std::string any = tool::SeriesName(job.base, range.lo, kPngExtension);
    if (outcome.done > 0 && !tool::SyncFolder(any)) notes.Add(FileNote(NoteKind::kCannotWrite, any));
}

// A series of images too large to hold: each one's rows from its records into its file.
void ExportSeriesRows(const ExportJob& job, IImageSource& source, const tool::OrderedRange& range, Outcome& outcome,
                      CNoteList& notes) {
    const std::uint32_t width = source.Width(), height = source.Height();
    std::string why;
    for (std::uint64_t k = range.lo; k <= range.hi; ++k) {
        if (notes.Cancelled()) {
            outcome.cancelled = true;
            return;
        }
        why.clear();
        auto rows = source.Rows(k, why);
        const std::string name = tool::SeriesName(job.base, static_cast<std::uint32_t>(k), kPngExtension);
        if (!rows) {
            notes.Add(ImageNote(NoteKind::kImageBroken, k, why));
        } else if (std::string cause; !StreamPng(name, false, width, height, job.palette, job.transparentZero,
                                                 [&rows](std::span<std::uint8_t> row) { return rows->Next(row); }, job.compression,
                                                 &cause)) {
            notes.Add(FileNote(NoteKind::kCannotWrite, name, cause));
        } else {
            ++outcome.done;
        }
        notes.Progress(k + 1 - range.lo);
    }
    SyncSeries(job, range, outcome, notes);
}

void ExportSeries(const ExportJob& job, IImageSource& source, const tool::OrderedRange& range, Outcome& outcome,
                  CNoteList& notes) {
    const std::size_t width = source.Width(), height = source.Height();
    if (std::uint64_t{width} * height > job.streamAbove) return ExportSeriesRows(job, source, range, outcome, notes);
    const std::size_t batch = BatchSize(width * height);
    std::vector<std::uint8_t> image(width * height);  // the second thread's
    std::string why;
    std::vector<Encoded> batches[2] = {std::vector<Encoded>(batch), std::vector<Encoded>(batch)};
    const auto encode = [&](std::uint64_t first, std::size_t n, std::vector<Encoded>& out) {
        for (std::size_t i = 0; i < n; ++i) {
            Encoded& e = out[i];
            e.skipped.reset();
            why.clear();
            if (!source.Decode(first + i, image, why)) {
                e.skipped = ImageNote(NoteKind::kImageBroken, first + i, why);
            } else if (width == 0 || height == 0) {
                e.skipped = ImageNote(NoteKind::kImageEmpty, first + i);
                e.skipped->width = width;
                e.skipped->height = height;
            } else if (!picture::WriteIndexedPng(image, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                                 job.palette, job.transparentZero, e.png, job.compression)) {
                e.skipped = ImageNote(NoteKind::kImageMemoryShort, first + i);
            }
        }
    };
    tool::CWorker worker;
    std::uint64_t next = range.lo;  // the first image not yet handed to the second thread
    std::uint64_t left = range.total;
    const auto start = [&](std::vector<Encoded>& out) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(batch, left));
        const std::uint64_t first = next;
        next += n;
        left -= n;
        worker.Start([&encode, &out, first, n] { encode(first, n, out); });
        return std::pair{first, n};
    };
    auto current = start(batches[0]);
    std::string cause;  // why a file could not be put in place
    for (int b = 0; current.second > 0 && !outcome.cancelled; b ^= 1) {
        worker.Wait();
        const auto [first, n] = current;
        current = left > 0 && !notes.Cancelled() ? start(batches[b ^ 1]) : std::pair<std::uint64_t, std::size_t>{0, 0};
        for (std::size_t i = 0; i < n; ++i) {
            if (notes.Cancelled()) {
                outcome.cancelled = true;
                break;
            }
            Encoded& e = batches[b][i];
            const auto k = static_cast<std::uint32_t>(first + i);
            if (e.skipped) {
                notes.Add(std::move(*e.skipped));
            } else if (const std::string name = tool::SeriesName(job.base, k, kPngExtension); !tool::PlaceExportedFile(name, e.png, &cause)) {
                // (`why` is the second thread's, which decodes the next batch meanwhile.)
                notes.Add(FileNote(NoteKind::kCannotWrite, name, cause));
            } else {
                ++outcome.done;
            }
            // After each file, so that a cancel stops after the file it was writing.
            notes.Progress(first + i + 1 - range.lo);
        }
    }
    worker.Wait();
    SyncSeries(job, range, outcome, notes);
}

// A sheet too large to hold: written a pixel row at a time, each row of cells walked
// together (one pixel row of every cell of it in turn), holding only those cells' records.
void ExportSheetRows(const ExportJob& job, IImageSource& source, const tool::OrderedRange& range, const CSheet& layout,
                     Outcome& outcome, CNoteList& notes) {
    const std::string& name = *job.sheet;
    const std::uint32_t width = source.Width(), height = source.Height();
    const std::uint64_t columns = layout.Columns();
    const std::uint64_t cellRows = (range.total + columns - 1) / columns;
    std::vector<std::unique_ptr<IRowCursor>> cells(static_cast<std::size_t>(columns));
    std::vector<std::uint8_t> cellRow(width);
    std::uint64_t placed = 0, row = 0;  // the sheet's pixel row to come
    std::string why;
    const auto next = [&](std::span<std::uint8_t> out) {
        const std::uint64_t r = row / height, y = row % height;
        ++row;
        if (y == 0) {
            // The next row of cells, in order (a bank's walk goes front to back).
            for (std::uint64_t c = 0; c < columns; ++c) {
                cells[c].reset();
                const std::uint64_t j = range.lo + r * columns + c;
                if (r >= cellRows || j > range.hi) continue;
                if (notes.Cancelled()) {
                    outcome.cancelled = true;
                    return false;
                }
                why.clear();
                cells[c] = source.Rows(j, why);
                if (cells[c]) ++placed;
                else notes.Add(ImageNote(NoteKind::kImageBroken, j, why));
                notes.Progress(j + 1 - range.lo);
            }
        }
        std::fill(out.begin(), out.end(), std::uint8_t{0});  // cells left over are index 0
        for (std::uint64_t c = 0; c < columns; ++c) {
            if (!cells[c]) continue;
            if (!cells[c]->Next(cellRow)) return false;
            std::copy(cellRow.begin(), cellRow.end(), out.begin() + static_cast<std::ptrdiff_t>(c * width));
        }
        return true;
    };
    const bool written = StreamPng(name, true, static_cast<std::uint32_t>(layout.Width()),
                                   static_cast<std::uint32_t>(cellRows * height), job.palette, job.transparentZero, next,
                                   job.compression, &why);
    if (outcome.cancelled) return;
    if (!written) return notes.Add(FileNote(NoteKind::kCannotWrite, name, why));
    outcome.done = placed;
}

void ExportSheet(const ExportJob& job, IImageSource& source, const tool::OrderedRange& range, Outcome& outcome,
                 CNoteList& notes) {
    const std::string& name = *job.sheet;
    const std::uint64_t width = source.Width(), height = source.Height();
    const std::uint64_t columns = std::min<std::uint64_t>(std::max<std::uint32_t>(job.columns, 1), range.total);
    const std::uint64_t rows = (range.total + columns - 1) / columns;
    const CSheet layout(columns, source.Width(), source.Height());
    const std::uint64_t sheetWidth = layout.Width(), sheetHeight = rows * height;
    if (width == 0 || height == 0 || sheetWidth > kMaxPngSide || sheetHeight > kMaxPngSide ||
        sheetWidth * sheetHeight > 0xFFFFFFFFu) {
        Note n = FileNote(NoteKind::kSheetTooLarge, name);
        n.count = range.total;
        n.width = width;
        n.height = height;
        n.columns = columns;
        return notes.Add(std::move(n));
    }
    if (sheetWidth * sheetHeight > job.streamAbove) return ExportSheetRows(job, source, range, layout, outcome, notes);
    std::vector<std::uint8_t> sheet, image;
    try {
        sheet.assign(static_cast<std::size_t>(sheetWidth * sheetHeight), 0);  // cells left over are index 0
        image.resize(static_cast<std::size_t>(width * height));
    } catch (const std::bad_alloc&) {
        return notes.Add(FileNote(NoteKind::kMemoryShort, name));
    }
    std::uint64_t placed = 0;
    std::string why;
    for (std::uint64_t j = range.lo; j <= range.hi; ++j) {
        if (notes.Cancelled()) {
            outcome.cancelled = true;
            return;
        }
        const std::uint64_t cell = j - range.lo;
        why.clear();
        if (source.Decode(j, image, why)) {
            layout.Paste(sheet, cell, image);
            ++placed;
        } else {
            notes.Add(ImageNote(NoteKind::kImageBroken, j, why));
        }
        notes.Progress(cell + 1);
    }
    if (!ReplaceWithPng(name, sheet, static_cast<std::uint32_t>(sheetWidth), static_cast<std::uint32_t>(sheetHeight), job.palette,
                        job.transparentZero, job.compression))
        return notes.Add(FileNote(NoteKind::kCannotWrite, name));
    outcome.done = placed;
}

}  // namespace

Outcome Export(const ExportJob& job, IImageSource& source, const JobControl& control) {
    const tool::OrderedRange range = tool::OrderRange(job.from, job.to);
    Outcome outcome{0, range.total, {}, false};
    CNoteList notes(outcome, control);
    // A sheet or a GIF made larger: each pixel an N x N block of its index.
    CScaledImages scaled(source, std::clamp<std::uint32_t>(job.scale, 1, kMaxScale));
    IImageSource& images = job.scale > 1 && (job.gif || job.sheet) ? static_cast<IImageSource&>(scaled) : source;
    if (job.sheet && !job.gif) {
        ExportSheet(job, images, range, outcome, notes);
    } else {
        // The images whose table entries the file doesn't hold are one note, at once: a bank
        // of 12 bytes may claim four billion. (A sheet keeps their cells blank in their places.)
        tool::OrderedRange held = range;
        const std::uint64_t first = std::max<std::uint64_t>(range.lo, source.Held());
        if (range.total > 0 && first <= range.hi) {
            held.hi = static_cast<std::uint32_t>(first - 1);
            held.total = first - range.lo;
        }
        if (held.total > 0 && job.gif) ExportGif(job, images, held, outcome, notes);
        else if (held.total > 0) ExportSeries(job, source, held, outcome, notes);
        if (held.total < range.total && !outcome.cancelled) {
            Note past = ImageNote(NoteKind::kImagePastEnd, first);
            past.lastImage = range.hi;
            notes.Add(std::move(past));
            notes.Progress(range.total);
        }
    }
    return outcome;
}

Outcome ExportBank(const ExportJob& job, const JobControl& control) {
    CBankFileSource bank(job.bank);
    const tool::OrderedRange range = tool::OrderRange(job.from, job.to);
    // If the bank cannot be used, the result reads 0 of 1, the bank itself being the one thing
    // that failed. Export makes its own outcome and note list, so this one is dropped when Export
    // runs.
    Outcome outcome{0, 1, {}, false};
    CNoteList notes(outcome, control);
    if (!bank.Readable()) {
        notes.Add(FileNote(NoteKind::kNotABank, job.bank));
    } else if (bank.Count() == 0) {
        outcome.total = 0;  // nothing to export
    } else if (!bank.Walk(range.lo, range.hi)) {
        notes.Add(FileNote(NoteKind::kMemoryShort, job.bank));
    } else {
        return Export(job, bank, control);
    }
    return outcome;
}

}  // namespace convert
