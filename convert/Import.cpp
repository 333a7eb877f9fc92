#include "convert/Import.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bank/BankWriter.h"
#include "convert/Sheet.h"
#include "io/FileIo.h"
#include "io/Worker.h"
#include "picture/Png.h"
#include "tool/Series.h"

namespace convert {

namespace {

constexpr std::string_view kPngExtension = ".png";

// The last n from `from` on for which every file from `from` to n exists; nothing when the
// first is missing.
std::optional<std::uint32_t> LastOfSeries(const std::string& base, std::uint32_t from) {
    std::optional<std::uint32_t> last;
    for (std::uint32_t n = from; n <= tool::kMaxSeriesIndex && tool::IsRegularFile(tool::SeriesName(base, n, kPngExtension)); ++n)
        last = n;
    return last;
}

Note Refusal(const std::string& name, const picture::ColourReport& report) {
    Note n = FileNote(NoteKind::kRefused, name, report.error);
    n.colours = report;
    return n;
}

// One file of a series: its bytes, read in this thread while the second thread decodes the
// batch before, and what came of it.
struct Pending {
    std::string name;
    std::optional<tool::CFileBytes> file;
    std::optional<Note> refusal;
    // Decoded and given its indices ahead, against the series' rules (see SeriesBank::Index).
    bool indexed = false;
    bool indexedOk = false;
    picture::IndexedImage image;
    picture::ColourReport report;
    std::vector<std::string> notes;  // how its indices were obtained, when not as stored
};

// How many files a batch holds, and at most how many of their bytes (the first file always).
constexpr std::size_t kBatch = 128;
constexpr std::size_t kBatchBytes = std::size_t{16} << 20;
// At most how many pixels of a batch's files are indexed ahead at once (the first always).
constexpr std::uint64_t kAheadPixels = std::uint64_t{1} << 22;

// A PNG file's sides, from its IHDR chunk, where its first bytes hold them.
std::optional<std::uint64_t> PixelsOf(std::span<const std::uint8_t> file) {
    if (file.size() < 24 || !std::equal(picture::kPngSignature.begin(), picture::kPngSignature.end(), file.begin()))
        return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) | (std::uint32_t{file[at + 2]} << 8) | file[at + 3];
    };
    return std::uint64_t{be32(16)} * be32(20);
}

// An animated PNG is refused by name: its first frame alone would come in.
std::optional<Note> AnimationRefusal(const std::string& name, std::span<const std::uint8_t> file) {
    const std::uint32_t frames = picture::PngAnimationFrames(file);
    if (frames < 2) return std::nullopt;
    picture::ColourReport report;
    report.error = "an animated PNG of " + tool::Num(frames) +
                   " frames: its first frame alone would come in (save its frames as a series of PNG files, or as a GIF for "
                   "import --gif)";
    report.refused = picture::Refused::kFile;
    return Refusal(name, report);
}

// Whether a file can be given indices without a palette, from its header alone: a file of
// colours can't, and is refused before its pixels are decoded. False, with `report`, when it
// can't be read or can't be given indices.
bool IndexableUnread(std::span<const std::uint8_t> file, const picture::PngLimits& limits, const std::string& name,
                     const picture::ColourOptions& options, picture::PngPicture& header, picture::ColourReport& report) {
    picture::CPngRowReader probe;
    std::string why;
    if (!probe.Open(file, limits, header, why)) {
        report.error = why;
        report.refused = picture::Refused::kFile;
        return false;
    }
    return picture::CColourRules::OwnColours(header, name, options, report).has_value();
}

// The decoding side: every file of the series in order, into the bank while all are accepted.
struct SeriesBank {
    SeriesBank(const ImportJob& j, std::uint64_t total) : job(j), count(total), rules(PaletteRules(j)) {}

    const ImportJob& job;
    std::uint64_t count;
    std::optional<bank::CBankWriter> bank;  // open once the first file is accepted
    picture::PngPicture picture;
    picture::ColourReport report;  // of a file read row by row
    std::optional<picture::CColourRules> rules;  // the job's palette's, or the first file's own
    std::string first;   // the first accepted file, whose size the others must have
    bool accepted = true;
    std::optional<Note> fatal;  // a failure that ends the import at once
    // The second thread that indexes files ahead, with its copy of the rules.
    tool::CWorker helper;
    std::optional<picture::CColourRules> helperRules;
    picture::PngPicture helperPicture;

    // A file held whole, decoded and given its indices against `given`, into the file's own
    // image and report: what any copy of the rules gives alike, so that two threads can do
    // it for the files of a batch in turn. False, with the report, when it is refused.
    static bool Index(Pending& p, picture::CColourRules& given, picture::PngPicture& decoded) {
        p.report = {};
        std::string why;
        if (!picture::ReadPng(p.file->Bytes(), {}, decoded, why)) {
            p.report.error = why;
            p.report.refused = picture::Refused::kFile;
            return false;
        }
        const bool indexed = given.GiveIndices(decoded, p.image, p.report);
        if (!decoded.note.empty()) p.report.notes.insert(p.report.notes.begin(), decoded.note);
        return indexed;
    }

    // Whether a file is one Index takes: read, not yet refused, and held whole.
    bool HeldWhole(const Pending& p) const {
        if (p.refusal) return false;
        const auto pixels = PixelsOf(p.file->Bytes());
        return !(pixels && *pixels > job.streamAbove);
    }

    void Take(Pending& p) {
        p.notes.clear();
        if (p.refusal) {
            accepted = false;
            return;
        }
        if (!p.indexed) {
            report = {};
            // Without the rules of a palette, a file that gives no indices is refused unread.
            if (!rules) {
                picture::PngPicture header;
                if (!IndexableUnread(p.file->Bytes(), {}, p.name, job.colours, header, report)) {
                    p.refusal = Refusal(p.name, report);
                    accepted = false;
                    return;
                }
            }
            if (!HeldWhole(p)) return TakeRows(p);
            std::string why;
            if (!picture::ReadPng(p.file->Bytes(), {}, picture, why)) return RefuseFile(p, why);
            std::optional<picture::CColourRules> own;
            if (!OwnRules(p, picture, own)) return;
            p.report = {};
            p.indexedOk = (rules ? *rules : *own).GiveIndices(picture, p.image, p.report);
            if (!picture.note.empty()) p.report.notes.insert(p.report.notes.begin(), picture.note);
            if (p.indexedOk && !rules && first.empty()) rules = std::move(own);
        }
        p.indexed = false;
        if (!p.indexedOk) {
            p.refusal = Refusal(p.name, p.report);
            accepted = false;
            return;
        }
        const picture::IndexedImage& image = p.image;
        p.notes = std::move(p.report.notes);
        if (first.empty()) {
            first = p.name;
            if (!OpenBank(image.width, image.height)) return;
        } else if (!SizeFits(p, image.width, image.height)) {
            return;
        }
        if (accepted && !bank->Add(image.pixels)) fatal = FileNote(NoteKind::kBankTooLarge, job.output);
    }

    // The files of a batch in order. Once the rules are known, the files held whole are
    // indexed ahead a group at a time, in turn by this thread and a second one with its own
    // copy of the rules (each file's result is the same on either), then taken in order.
    void TakeBatch(std::span<Pending> batch) {
        for (std::size_t i = 0; i < batch.size() && !fatal;) {
            std::size_t end = i;
            if (rules && helper.InBackground()) {
                std::uint64_t pixels = 0;
                while (end < batch.size() && HeldWhole(batch[end]) && pixels < kAheadPixels)
                    pixels += PixelsOf(batch[end].file->Bytes()).value_or(0), ++end;
            }
            if (end - i < 2) {
                Take(batch[i++]);
                continue;
            }
            if (!helperRules) helperRules = *rules;
            const std::span<Pending> group = batch.subspan(i, end - i);
            helper.Start([this, group] {
                for (std::size_t k = 1; k < group.size(); k += 2) group[k].indexedOk = Index(group[k], *helperRules, helperPicture);
            });
            for (std::size_t k = 0; k < group.size(); k += 2) group[k].indexedOk = Index(group[k], *rules, picture);
            helper.Wait();
            for (Pending& p : group) {
                p.indexed = true;
                if (!fatal) Take(p);
                p.image = {};  // a group's images only are held at once
            }
            i = end;
        }
    }

    // Without the job's palette, the first file's own colours are the target; false, with
    // the refusal, for a file of colours, which has none.
    bool OwnRules(Pending& p, const picture::PngPicture& file, std::optional<picture::CColourRules>& own) {
        if (rules) return true;
        own = picture::CColourRules::OwnColours(file, p.name, job.colours, report);
        if (own) return true;
        p.refusal = Refusal(p.name, report);
        accepted = false;
        return false;
    }

    bool OpenBank(std::uint32_t width, std::uint32_t height) {
        bank.emplace();
        if (bank->Open(job.output, width, height, count)) return true;
        fatal = FileNote(NoteKind::kCannotWrite, job.output, bank->Why());
        return false;
    }

    // Whether a file after the first has the first's size; if not, it is refused.
    bool SizeFits(Pending& p, std::uint32_t width, std::uint32_t height) {
        if (width == bank->Width() && height == bank->Height()) return true;
        Note n = FileNote(NoteKind::kWrongSize, p.name);
        n.width = width;
        n.height = height;
        n.expectedWidth = bank->Width();
        n.expectedHeight = bank->Height();
        n.other = first;
        p.refusal = std::move(n);
        accepted = false;
        return false;
    }

    void RefuseFile(Pending& p, const std::string& why) {
        report.error = why;
        report.refused = picture::Refused::kFile;
        p.refusal = Refusal(p.name, report);
        accepted = false;
    }

    // A file too large to hold, read row by row twice: first for what the rules need of the
    // whole file (the indices an indexed file uses; whether a file of colours has a pixel
    // less than opaque), then for each row's indices, which go into the bank as they come.
    void TakeRows(Pending& p) {
        std::string why;
        picture::PngPicture header;
        picture::CPngRowReader reader;
        std::array<bool, picture::kPaletteEntries> used{};
        if (!picture::ScanThenOpen(p.file->Bytes(), {}, reader, header, used, why)) return RefuseFile(p, why);
        std::vector<std::uint8_t> row(reader.RowBytes()), out(header.width);
        std::optional<picture::CColourRules> own;
        if (!OwnRules(p, header, own)) return;
        picture::CColourRules& given = rules ? *rules : *own;
        const bool firstFile = first.empty();
        // The first accepted file makes the bank; a later one of another size is refused
        // after its colours, as a file held whole is.
        if (firstFile && !OpenBank(header.width, header.height)) return;
        const bool sizeFits = firstFile || (header.width == bank->Width() && header.height == bank->Height());
        bool write = accepted && sizeFits && bank->BeginImage();
        given.Begin(header, used, report);
        for (std::uint32_t y = 0; y < header.height; ++y) {
            if (!reader.NextRow(row, why)) return RefuseFile(p, why);
            if (!given.Row(y, row, out, report)) {
                p.refusal = Refusal(p.name, report);
                accepted = false;
                // The bank made for a refused first file is not the one the series makes.
                if (firstFile) bank.reset();
                return;
            }
            if (write) write = bank->AddRow(out);
        }
        given.End(report);
        if (!header.note.empty()) report.notes.insert(report.notes.begin(), header.note);
        p.notes = std::move(report.notes);
        if (firstFile) {
            first = p.name;
            if (!rules) rules = std::move(own);
        } else if (!SizeFits(p, header.width, header.height)) {
            return;
        }
        if (accepted && !(write && bank->EndImage())) fatal = FileNote(NoteKind::kBankTooLarge, job.output);
    }
};

void ColourNotes(CNoteList& notes, const std::string& name, std::optional<std::uint64_t> frame,
                 std::vector<std::string>& lines) {
    for (auto& line : lines) {
        Note n = FileNote(NoteKind::kColourNote, name, std::move(line));
        n.image = frame;
        n.frames = frame.has_value();
        notes.Add(std::move(n));
    }
}

Outcome ImportSeries(const ImportJob& job, const JobControl& control) {
    const std::optional<std::uint32_t> to = job.to ? job.to : LastOfSeries(job.base, job.from);
    if (!to) {
        Outcome outcome{0, 1, {}, false};
        // The first file of the series is not one: missing, or there and not readable.
        CNoteList(outcome, control).Add(UnreadableNote(tool::SeriesName(job.base, job.from, kPngExtension)));
        return outcome;
    }
    const tool::OrderedRange range = tool::OrderRange(job.from, *to);
    Outcome outcome{0, range.total, {}, false};
    CNoteList notes(outcome, control);
    SeriesBank series(job, range.total);
    std::vector<Pending> batches[2] = {std::vector<Pending>(kBatch), std::vector<Pending>(kBatch)};
    std::size_t filled[2] = {0, 0};
    std::uint64_t next = range.lo;  // the first file not yet read
    const auto read = [&](int b) {
        const auto most = static_cast<std::size_t>(std::min<std::uint64_t>(kBatch, range.hi - next + 1));
        std::size_t bytes = 0;
        filled[b] = 0;
        for (std::size_t i = 0; i < most && (i == 0 || bytes < kBatchBytes); ++i, ++next) {
            Pending& p = batches[b][i];
            p.name = tool::SeriesName(job.base, static_cast<std::uint32_t>(next), kPngExtension);
            p.file = tool::ReadWholeFile(p.name);
            p.refusal.reset();
            if (!p.file) p.refusal = UnreadableNote(p.name);
            else if (const auto refusal = AnimationRefusal(p.name, p.file->Bytes())) p.refusal = refusal;
            else bytes += p.file->Size();
            ++filled[b];
        }
    };
    tool::CWorker worker;
    read(0);
    for (int b = 0; filled[b] > 0; b ^= 1) {
        worker.Start([&series, &batch = batches[b], n = filled[b]] { series.TakeBatch(std::span(batch).first(n)); });
        filled[b ^ 1] = 0;
        if (next <= range.hi && !notes.Cancelled()) read(b ^ 1);
        worker.Wait();
        for (std::size_t i = 0; i < filled[b]; ++i) {
            Pending& p = batches[b][i];
            ColourNotes(notes, p.name, std::nullopt, p.notes);
            if (p.refusal) notes.Add(std::move(*p.refusal));
        }
        if (series.fatal) {
            notes.Add(std::move(*series.fatal));
            return outcome;
        }
        notes.Progress(next - range.lo);
        if (notes.Cancelled()) {
            outcome.cancelled = true;
            return outcome;  // nothing written: the bank is not committed
        }
    }
    if (!series.accepted || !series.bank) return outcome;
    if (!series.bank->Commit()) {
        notes.Add(FileNote(NoteKind::kCannotWrite, job.output, series.bank->Why()));
        return outcome;
    }
    outcome.done = outcome.total;
    return outcome;
}

// What a sheet's reader may take: far wider or taller than one image, bounded by what a bank
// can hold.
constexpr picture::PngLimits kSheetLimits{0x7FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu};
// The most bytes a row of cells may take, held while a sheet is read a row at a time.
constexpr std::uint64_t kMaxSheetBand = std::uint64_t{64} << 20;

// A sheet of width x height that is not a whole number of the job's cells.
Note NotWholeCellsNote(const ImportJob& job, std::uint32_t width, std::uint32_t height) {
    Note n = FileNote(NoteKind::kNotWholeCells, *job.sheet);
    n.width = width;
    n.height = height;
    n.expectedWidth = job.width;
    n.expectedHeight = job.height;
    return n;
}

// A sheet's bank written at last: all its cells done, or the failure noted.
Outcome Committed(bank::CBankWriter& bank, std::uint64_t count, const ImportJob& job, CNoteList& notes, Outcome& outcome) {
    if (bank.Commit()) outcome.done = count;
    else notes.Add(FileNote(NoteKind::kCannotWrite, job.output, bank.Why()));
    return outcome;
}

// A sheet too large to hold, read row by row twice (as a large file of a series is), each
// row of cells into the bank once its rows have come: only one row of cells is held.
Outcome ImportSheetRows(const ImportJob& job, std::span<const std::uint8_t> file, CNoteList& notes, Outcome& outcome) {
    const std::string& name = *job.sheet;
    picture::PngPicture header;
    picture::ColourReport report;
    std::string why;
    const auto refuse = [&](const std::string& error) {
        report.error = error;
        report.refused = picture::Refused::kFile;
        notes.Add(Refusal(name, report));
        return outcome;
    };
    picture::CPngRowReader reader;
    std::array<bool, picture::kPaletteEntries> used{};
    if (!picture::ScanThenOpen(file, kSheetLimits, reader, header, used, why)) return refuse(why);
    std::vector<std::uint8_t> row(reader.RowBytes());
    std::optional<picture::CColourRules> rules = PaletteRules(job);
    if (!rules && !(rules = picture::CColourRules::OwnColours(header, name, job.colours, report))) {
        notes.Add(Refusal(name, report));
        return outcome;
    }
    // What the held sheet would say after its colours: whole cells, and enough of them.
    const bool whole = header.width % job.width == 0 && header.height % job.height == 0;
    const CSheet layout(whole ? header.width / job.width : 1, job.width, job.height);
    const std::uint64_t cells = whole ? layout.Columns() * (header.height / job.height) : 0;
    const std::uint64_t count = job.count.value_or(cells);
    bank::CBankWriter bank;
    bool write = whole && count <= cells;
    if (write && !bank.Open(job.output, job.width, job.height, count)) {
        notes.Add(FileNote(NoteKind::kCannotWrite, job.output, bank.Why()));
        return outcome;
    }
    rules->Begin(header, used, report);
    std::vector<std::uint8_t> band(std::size_t{header.width} * job.height), image(std::size_t{job.width} * job.height);
    std::uint64_t added = 0;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        if (notes.Cancelled()) {
            outcome.cancelled = true;
            return outcome;
        }
        if (!reader.NextRow(row, why)) return refuse(why);
        const std::size_t inBand = whole ? y % job.height : 0;
        if (!rules->Row(y, row, std::span(band).subspan(inBand * header.width, header.width), report)) {
            notes.Add(Refusal(name, report));
            return outcome;
        }
        if (!write || inBand + 1 != job.height) continue;
        for (std::uint64_t c = 0; c < layout.Columns() && added < count; ++c, ++added) {
            layout.Cut(band, c, image);
            if (!bank.Add(image)) {
                notes.Add(FileNote(NoteKind::kBankTooLarge, job.output));
                return outcome;
            }
        }
    }
    rules->End(report);
    if (!header.note.empty()) report.notes.insert(report.notes.begin(), header.note);
    ColourNotes(notes, name, std::nullopt, report.notes);
    if (!whole) {
        notes.Add(NotWholeCellsNote(job, header.width, header.height));
        return outcome;
    }
    outcome.total = count;
    if (count > cells) {
        notes.Add(TooFewNote(name, cells, count, false));
        return outcome;
    }
    return Committed(bank, count, job, notes, outcome);
}

Outcome ImportSheet(const ImportJob& job, const JobControl& control) {
    const std::string& name = *job.sheet;
    Outcome outcome{0, job.count.value_or(1), {}, false};
    CNoteList notes(outcome, control);
    picture::IndexedImage sheet;
    // A sheet may be far wider or taller than one image; what it decodes to is bounded by
    // what a bank can hold. Without a palette it is held against its own colours.
    const auto file = tool::ReadWholeFile(name);
    if (!file) {
        notes.Add(UnreadableNote(name));
        return outcome;
    }
    if (auto refusal = AnimationRefusal(name, file->Bytes())) {
        notes.Add(std::move(*refusal));
        return outcome;
    }
    // From the header, before any pixel is decoded: a file that gives no indices without a
    // palette, a sheet not of whole cells, and a row of cells larger than is held.
    std::string fileNote;  // what the reader took other than as the file says
    {
        picture::PngPicture header;
        picture::ColourReport report;
        if (!IndexableUnread(file->Bytes(), kSheetLimits, name, job.colours, header, report) &&
            (report.refused == picture::Refused::kFile || !job.palette)) {
            notes.Add(Refusal(name, report));
            return outcome;
        }
        fileNote = header.note;
        if (job.width == 0 || job.height == 0 || header.width % job.width != 0 || header.height % job.height != 0) {
            notes.Add(NotWholeCellsNote(job, header.width, header.height));
            return outcome;
        }
        if (const std::uint64_t band = std::uint64_t{header.width} * job.height; band > kMaxSheetBand) {
            report.error = "a row of its cells, " + tool::Num(header.width) + " x " + tool::Num(job.height) + ", takes " +
                           tool::Grouped(band) + " bytes, more than the " + tool::Num(kMaxSheetBand >> 20) + " MiB held while it is read";
            report.refused = picture::Refused::kFile;
            notes.Add(Refusal(name, report));
            return outcome;
        }
    }
    if (const auto pixels = PixelsOf(file->Bytes()); pixels && *pixels > job.streamAbove)
        return ImportSheetRows(job, file->Bytes(), notes, outcome);
    std::string why;
    std::optional<picture::CColourRules> rules = PaletteRules(job);
    picture::ColourReport report;
    if (!picture::ReadWithRules(file->Bytes(), kSheetLimits, rules, name, job.colours, sheet,
                                report, why)) {
        notes.Add(Refusal(name, report));
        return outcome;
    }
    if (!fileNote.empty()) report.notes.insert(report.notes.begin(), fileNote);
    ColourNotes(notes, name, std::nullopt, report.notes);
    if (sheet.width % job.width != 0 || sheet.height % job.height != 0) {
        notes.Add(NotWholeCellsNote(job, sheet.width, sheet.height));
        return outcome;
    }
    const CSheet layout(sheet.width / job.width, job.width, job.height);
    const std::uint64_t cells = layout.Columns() * (sheet.height / job.height);
    const std::uint64_t count = job.count.value_or(cells);
    outcome.total = count;
    if (count > cells) {
        notes.Add(TooFewNote(name, cells, count, false));
        return outcome;
    }
    bank::CBankWriter bank;
    if (!bank.Open(job.output, job.width, job.height, count)) {
        notes.Add(FileNote(NoteKind::kCannotWrite, job.output, bank.Why()));
        return outcome;
    }
    std::vector<std::uint8_t> image(std::size_t{job.width} * job.height);
    for (std::uint64_t k = 0; k < count; ++k) {
        if (notes.Cancelled()) {
            outcome.cancelled = true;
            return outcome;
        }
        layout.Cut(sheet.pixels, k, image);
        if (!bank.Add(image)) {
            notes.Add(FileNote(NoteKind::kBankTooLarge, job.output));
            return outcome;
        }
    }
    return Committed(bank, count, job, notes, outcome);
}

}  // namespace

std::optional<picture::CColourRules> PaletteRules(const ImportJob& job) {
    if (!job.palette) return std::nullopt;
    return picture::CColourRules(*job.palette, job.paletteEntries, job.paletteName, false, job.colours);
}

Note TooFewNote(const std::string& name, std::uint64_t have, std::uint64_t asked, bool frames) {
    Note n = FileNote(NoteKind::kTooFew, name);
    n.count = have;
    n.asked = asked;
    n.frames = frames;
    return n;
}

Note UnreadableNote(const std::string& name) {
    const std::string why = tool::WhyNotReadable(name);
    if (why == "file not found") return FileNote(NoteKind::kNotFound, name);
    return FileNote(NoteKind::kCannotRead, name, why);
}

Outcome Import(const ImportJob& job, const JobControl& control) {
    return job.gif ? ImportGif(job, control) : job.sheet ? ImportSheet(job, control) : ImportSeries(job, control);
}

}  // namespace convert
