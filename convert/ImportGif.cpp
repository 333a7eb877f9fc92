// A GIF's frames as a bank: each frame composed as a viewer shows it, its pixels given their
// indices by the colour rules, so that our own GIF comes back byte for byte and a foreign one
// keeps the colours it showed.
#include <array>
#include <span>
#include <vector>

#include "bank/BankWriter.h"
#include "convert/Import.h"
#include "io/FileIo.h"
#include "picture/Gif.h"

namespace convert {

namespace {

// The most frames a GIF may bring: a bank's table can hold no more.
constexpr std::uint64_t kMaxFrames = 0xFFFFFFFFu;

Note GifRefusal(const std::string& name, const std::string& why) {
    Note n = FileNote(NoteKind::kRefused, name, why);
    n.colours.error = why;
    n.colours.refused = picture::Refused::kFile;
    return n;
}

}  // namespace

Outcome ImportGif(const ImportJob& job, const JobControl& control) {
    const std::string& name = *job.gif;
    Outcome outcome{0, job.count.value_or(1), {}, false};
    CNoteList notes(outcome, control);
    const auto file = tool::ReadWholeFile(name);
    if (!file) {
        notes.Add(UnreadableNote(name));
        return outcome;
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
            notes.Add(GifRefusal(name, why));
            return outcome;
        }
        for (;;) {
            const auto step = counter.Skip(why);
            if (step == picture::CGifReader::Step::kEnd) break;
            if (step == picture::CGifReader::Step::kRefused) {
                notes.Add(GifRefusal(name, why));
                return outcome;
            }
            if (++frames > kMaxFrames) {
                notes.Add(FileNote(NoteKind::kTooManyFrames, name));
                return outcome;
            }
        }
        transparent = counter.TransparentIndex();
    }
    const std::uint64_t count = job.count.value_or(frames);
    outcome.total = count;
    if (count > frames) {
        notes.Add(TooFewNote(name, frames, count, true));
        return outcome;
    }
    picture::CGifReader reader;
    if (!reader.Open(file->Bytes(), limits, why)) {
        notes.Add(GifRefusal(name, why));
        return outcome;
    }
    reader.HasTransparency(transparent);
    bank::CBankWriter bank;
    if (!bank.Open(job.output, reader.Width(), reader.Height(), count)) {
        notes.Add(FileNote(NoteKind::kCannotWrite, job.output, bank.Why()));
        return outcome;
    }
    // Without a palette, the indices mean the GIF's own colours: its global colour table, or
    // its first frame's.
    std::optional<picture::CColourRules> rules = PaletteRules(job);
    picture::PngPicture picture;
    std::vector<std::uint8_t> row(reader.Width()), samples;  // a frame's row, given its indices
    picture::ColourReport report;
    for (std::uint64_t k = 0; k < count; ++k) {
        if (notes.Cancelled()) {
            outcome.cancelled = true;
            return outcome;  // the bank is not committed
        }
        if (reader.NextFrame(picture, why) != picture::CGifReader::Step::kFrame) {
            notes.Add(GifRefusal(name, why));
            return outcome;
        }
        if (!rules) rules.emplace(reader.Colours(), reader.Entries(), name, true, job.colours);
        // The frame's rows from the screen through the rules straight into the bank, a row
        // at a time: the same indices, notes and refusals as the whole frame's, with no copy
        // of the screen held.
        const auto refuse = [&] {
            Note n = FileNote(NoteKind::kRefused, name, report.error);
            n.image = k;
            n.frames = true;
            n.colours = report;
            notes.Add(std::move(n));
            return outcome;
        };
        const std::size_t channels = picture.colour ? 4 : 1, w = reader.Width();
        samples.resize(w * channels);
        std::array<bool, picture::kPaletteEntries> used{};
        if (!picture.colour)
            for (std::uint32_t y = 0; y < reader.Height(); ++y) {
                reader.FrameRow(y, samples);
                for (const std::uint8_t e : samples) used[e] = true;
            }
        if (!rules->Begin(picture, used, report)) return refuse();
        bool added = bank.BeginImage();
        for (std::uint32_t y = 0; y < reader.Height() && added; ++y) {
            reader.FrameRow(y, samples);
            if (!rules->Row(y, samples, row, report)) return refuse();
            added = bank.AddRow(row);
        }
        rules->End(report);
        if (!added || !bank.EndImage()) {
            notes.Add(FileNote(NoteKind::kBankTooLarge, job.output));
            return outcome;
        }
        for (auto& line : report.notes) {
            Note n = FileNote(NoteKind::kColourNote, name, std::move(line));
            n.image = k;
            n.frames = true;
            notes.Add(std::move(n));
        }
        notes.Progress(k + 1);
    }
    if (!bank.Commit()) {
        notes.Add(FileNote(NoteKind::kCannotWrite, job.output, bank.Why()));
        return outcome;
    }
    outcome.done = count;
    return outcome;
}

}  // namespace convert
